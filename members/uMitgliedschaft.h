#pragma once
// A membership of the association: the persons who are members together (a family with one main
// person, or a single person), its number, district, admission and exit dates, kind, notes and
// three columns derived on every save for letters and exports. It owns its persons and its dues,
// which are saved with it in one transaction.

#include "framework/data/RecordWithLists.h"
#include "framework/data/uBaseStore.h"
#include "members/uMitgliedschaft_Adresse.h"
#include "members/uMitgliedschaft_Faelligkeit.h"

#include <QtCore/QDate>

#include <memory>

class TSchemaRegistry;

class TMitgliedschaft : public qdl::RecordWithLists {
  QDL_RECORD_CLASS(TMitgliedschaft)
 public:
  explicit TMitgliedschaft(db::Connection* connection = nullptr);

  // Every membership whose admission date is later than 31.12.1899 passes it to each of its
  // persons and is saved (the structure update runs it once).
  void CopyAdmissionDateToPersons();

  const qdl::ColumnList& Columns() const override;

  QDate AUFNAHMEDATUM;
  // Derived on every save: the latest exit date of the persons when all of them have one.
  QDate AUSTRITTSDATUM;
  int BEZIRK_ID = 0;
  QString INFO;
  // 0 family ("Familie"), 1 single person ("Einzelperson").
  int ART_MITGLIEDSCHAFT = 0;
  // Derived on every save: the persons' names, main person first, and the two salutations.
  QString EXPORT_NAMEN;
  QString EXPORT_ANREDE;
  QString EXPORT_BRIEFANREDE;

  // The dues and the persons, made with the record on its connection (dues first).
  std::unique_ptr<TMitgliedschaft_Faelligkeit> Faelligkeiten;
  std::unique_ptr<TMitgliedschaft_Adresse> Adressen;

 protected:
  void InitSettings() override;
  void SetParams() override;

 private:
  // The export texts and the exit date from the persons held in memory. The names come from
  // the addresses on the record's own connection; a query that fails raises, so the save fails
  // instead of storing texts with persons missing.
  void DeriveColumns();

  std::unique_ptr<db::Statement> personQuery_;
};

using TMitgliedschaftStore = TBaseStore;

// Whether the person's due of the calendar year is paid: dues whose whole period lies in the
// year, of memberships without an exit date or with one after today. With several such dues a
// paid one decides. No connection: the default connection. A failing query raises.
bool IsMembershipFeePaid(int AddressID, int Year, db::Connection* connection = nullptr);
// Whether the person belongs to a membership without an exit date or with one after today (the
// person's own exit date is not looked at). A failing query raises.
bool IsActiveMember(int AddressID, db::Connection* connection = nullptr);
// The condition on the dues whose period is exactly the calendar year; empty for a year of 0 or
// less.
void GetDuesYearFilter(int Year, QString& Condition);

namespace qdl {
// Mitgliedschaft, Mitgliedschaft_Adresse and Mitgliedschaft_Faelligkeit, final and oldest forms.
void registerMitgliedschaftSchema(TSchemaRegistry& registry);
}  // namespace qdl
