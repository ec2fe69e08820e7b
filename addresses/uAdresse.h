#pragma once
// The address: every person and organisation the association deals with, with its eight detail
// lists (properties, volunteer functions, six kinds of certificates). Every save derives the
// display name, the two texts that list the properties and the functions, and the latest due
// date of each certificate kind from the fields and the rows held in memory; the rows are saved
// after the master row in the same transaction.

#include "addresses/AddressCertificates.h"
#include "addresses/uAdresse_Ehrenamtliche.h"
#include "addresses/uAdresse_Eigenschaft.h"
#include "framework/data/RecordWithLists.h"
#include "framework/data/AddressLines.h"
#include "framework/data/uBaseBuffer.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>

#include <memory>

class TSchemaRegistry;

class TAdresse : public qdl::RecordWithLists {
  QDL_RECORD_CLASS(TAdresse)
 public:
  explicit TAdresse(db::Connection* connection = nullptr);

  // Whether a loaded property row refers to the property; the row it stopped at stays current.
  bool HasEigenschaft(int EigenschaftID);

  const qdl::ColumnList& Columns() const override;

  QString NAME1;
  QString NAME2;
  QString VORNAME;
  QString STRASSE;
  int LAND_ID = 0;
  QString PLZ;
  QString ORT;
  QString PROVINZ;
  int SPRACHE_ID = 0;
  int WAEHRUNG_ID = 0;
  QString TELEFON;
  QString TELEFON2;
  QString FAX;
  QString EMAIL;
  QString URL;
  QDate GEBURTS_DATUM;
  QString GEBURTS_ORT;
  QString COFI;
  QString PIVA;
  int ADRESSE_ART = 0;
  int PERSPEKTIVE = 0;
  int EHRENGAST = 0;
  QString KONTONUMMER_FISCAL;
  int BEZIRK_ID = 0;
  QString ANREDE;
  QString BRIEFANREDE;
  QString TITEL;
  QString INFO;
  QString BANKNAME;
  QString IBAN;
  QString SWIFT;
  QString BERUF;
  int VERSICHERUNG_VERRECHNET = 0;
  int FREIBERUFLER = 0;
  int BEHINDERUNG = 0;
  int ENTMUENDIGUNG = 0;
  double VERSICHERUNGSPRAEMIE = 0;
  int INAKTIV = 0;
  bool IS_MITGLIED = false;
  double BETRAG_PRO_KM = 0;
  QString KONTAKT;
  QString GESCHLECHT;
  bool IS_POST_NICHT_VERSENDEN = false;
  bool IS_EMAIL_NICHT_VERSENDEN = false;
  int SACHWALTERSCHAFT = 0;
  int ROLLSTUHL = 0;
  QString IDKARTEN_NUMMER;
  QDate IDKARTEN_AUSSTELLUNGSDATUM;
  QDate IDKARTEN_VERFALLSDATUM;
  QString IDKARTEN_GEMEINDE;
  bool IS_PENSIONIST = false;
  bool IS_PRIVACYOK = false;
  bool IS_KEINFOTO = false;
  QString NAME1_ZA;
  QString NAME2_ZA;
  QString VORNAME_ZA;
  QString STRASSE_ZA;
  int LAND_ID_ZA = 0;
  QString PLZ_ZA;
  QString ORT_ZA;
  QString PROVINZ_ZA;
  QString INFO_FUER_FERIENAUFENTHALT;
  QString TEMPTEXT_EIGENSCHAFTEN;
  QString TEMPTEXT_EHRENA_FUNKTIONEN;
  QString KUNID_QUARN;
  int KUNNUMMER_QUARN = 0;
  QString ZUSATZ;
  QString HAUSNUMMER;
  QString NAME;
  bool IS_VERSTORBEN = false;
  QDateTime FAELLIGKEIT_AS;
  QDateTime FAELLIGKEIT_AM;
  QDateTime FAELLIGKEIT_SA;
  QDateTime FAELLIGKEIT_DEF;
  QDateTime FAELLIGKEIT_EH;
  QDateTime FAELLIGKEIT_BS;

  // The detail lists, made with the record on its connection.
  std::unique_ptr<TAdresse_Strafauszug> Adresse_Strafauszug;
  std::unique_ptr<TAdresse_Arbeitssicherheit> Adresse_Arbeitssicherheit;
  std::unique_ptr<TAdresse_Arbeitsmedizin> Adresse_Arbeitsmedizin;
  std::unique_ptr<TAdresse_Erstehilfe> Adresse_Erstehilfe;
  std::unique_ptr<TAdresse_Defibrillator> Adresse_Defibrillator;
  std::unique_ptr<TAdresse_Brandschutz> Adresse_Brandschutz;
  std::unique_ptr<TAdresse_Ehrenamtliche> Adresse_Ehrenamtliche;
  std::unique_ptr<TAdresse_Eigenschaft> Adresse_Eigenschaft;

 protected:
  void InitSettings() override;
  void SetParams() override;

 private:
  // The columns every save derives from the fields and the detail rows in memory.
  void DeriveColumns();
  QString PropertyText() const;
};

using TAdresseStore = TBaseStore;

// The addresses read so far, by ID; its record reads without detail lists.
class TAdresseBuffer : public qdl::BufferOf<TAdresse> {
 public:
  using BufferOf::BufferOf;
  // The snapshot of the address found or added by the last lookup.
  const TAdresseStore* GetStore() const { return Current(); }
};

namespace qdl {

// The display name: NAME1, then NAME2 and VORNAME where not empty, each without its outer
// blanks; an empty NAME1 leaves a leading blank. Cut to the 150 characters of its column.
QString addressDisplayName(const QString& name1, const QString& name2, const QString& vorname);

// The key and postal lines of an address as printouts show them; with its bank account.
AddressLines addressLines(const TAdresse& address);
PayeeLines payeeLines(const TAdresse& address);

// Table Adresse, final and oldest form, and its detail tables.
void registerAdresseSchema(TSchemaRegistry& registry);

}  // namespace qdl
