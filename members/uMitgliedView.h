#pragma once
// One row per person of a membership: the membership's and the person's data, the membership's
// district, the person's whole address and, looked up per membership, the key of the main
// person's address and of that address's district. The member overview and the card labels
// open it with their own filter and order. Read only.

#include "framework/data/AddressNameFields.h"
#include "framework/data/uBase.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>
#include <QtCore/QHash>

#include <memory>

class TMitgliedView : public qdl::AddressNameFields<TBaseView> {
  QDL_RECORD_CLASS(TMitgliedView)
 public:
  explicit TMitgliedView(db::Connection* connection = nullptr);
  ~TMitgliedView() override;

  // The keys of the main person's address and of its district for the membership; taken from
  // the caches when both are known, else read (and cached when found). Both stay empty when the
  // main person's address has no district.
  void GetMainPersonKeys(int MembershipID, QString& AddressKey, QString& DistrictKey);

  // The main person's keys come from the caches, which each Open starts afresh: a view kept
  // across changes of main persons or districts shows the state of its last Open.
  bool Open(const QString& condition, const QString& order = {}) override;

  QString GetTableName() const override;
  QString GetFromClause() const override;
  const qdl::ColumnList& Columns() const override;

  // Joins the member overview adds for its filters (district of the address, properties).
  QString ExtraJoins;

  int MITGLIEDSCHAFT_ID = 0;
  int MITGLIEDSCHAFT_NR = 0;
  int MITGLIEDSNUMMER = 0;
  QDate MITGLIEDSCHAFT_AUFNAHMEDATUM;
  QDate MITGLIEDSCHAFT_AUSTRITTSDATUM;
  int HAUPTADRESSE = 0;
  int BEZIRK_ID = 0;
  QString BEZIRK;
  QString BEZIRK_HAUPT;
  QDate AUFNAHMEDATUM;
  QDate AUSTRITTSDATUM;
  int VERWANDSCHAFTSGRAD_ID = 0;
  int ADRESSE_ID = 0;
  QString ADRESSE_VKEY_HAUPT;
  QString ADRESSE_VKEY;
  QString PROVINZ;
  QString TELEFON;
  QString TELEFON2;
  QString FAX;
  QString EMAIL;
  QString URL;
  QDate GEBURTS_DATUM;
  QString GEBURTS_ORT;
  QString COFI;
  QString PIVA;
  int PERSPEKTIVE = 0;
  QString BERUF;
  int VERSICHERUNG_VERRECHNET = 0;
  int FREIBERUFLER = 0;
  int BEHINDERUNG = 0;
  int ENTMUENDIGUNG = 0;
  int ROLLSTUHL = 0;
  int INAKTIV = 0;
  bool IS_DRUCKMITGLIEDSKARTE = false;
  QDate DATUM_DRUCKMITGLIEDSKARTE;
  QString ANREDE;
  QString BRIEFANREDE;
  QString TITEL;
  int DOKUMENTSPRACHE = 0;
  bool IS_POST_NICHT_VERSENDEN = false;
  QString GESCHLECHT;

 protected:
  void InitSettings() override;
  void ReadFields() override;
  QString GetSelectFields() const override;

 private:
  // Membership ID → main address key, and → its district key.
  QHash<int, QString> addressKeys_;
  QHash<int, QString> districtKeys_;
  std::unique_ptr<db::Statement> mainPersonQuery_;
};
