/*
 * Lists care cases together with the key and names of their client. The constructor sets the
 * statement, the grid columns and three filter fields; the overrides then supply sort order and
 * conditions in terms of that statement's tables and leave other cases to the base class. After a
 * case has changed, UpdateGridRow refills its row from the record and reads the client through
 * Adresse, so FormCreate must have run for the client columns to follow.
 */
#include "care/fBetreuungSearch.h"

#include "addresses/AddressesService.h"
#include "care/uBetreuung.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <tuple>

namespace {

// The strict join leaves out a case whose client address does not exist. Both tables have a VKEY,
// so the address key gets the alias ADRESSE_VKEY, which the grid column and UpdateGridRow use.
const char* const kCaseSelect =
    "Select Betreuung.ID, Betreuung.VKEY, Betreuung.ADRESSE_ID_BETREUTER,   "
    "Betreuung.ADRESSE_ID_RECHNUNG, Betreuung.PREIS1, Betreuung.PREIS2,   "
    "Betreuung.PREIS3, Betreuung.INSERTUSER, Betreuung.INSERTDATE,   "
    "Betreuung.UPDATEUSER, Betreuung.UPDATEDATE, Betreuung.RVS,   "
    "Adresse.vkey as ADRESSE_VKEY, Adresse.name1, Adresse.vorname   from  Betreuung "
    "inner join Adresse on Betreuung.ADRESSE_ID_BETREUTER = Adresse.id ";

}  // namespace

TfmBetreuungSearch::TfmBetreuungSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmBetreuungSearch"));
  setWindowTitle(QStringLiteral("Übersicht Quendorlast Mobil"));
  SelectStatement = QString::fromLatin1(kCaseSelect);
  grid::ViewState& state = dxDBGrid->State();
  const std::pair<const char*, const char*> columns[] = {
      {"VKEY", "Nummer"}, {"ADRESSE_VKEY", "Adresse"}, {"NAME1", "Name"}, {"VORNAME", "Vorname"}};
  for (const auto& [field, caption] : columns)
    state.AddColumn(QStringLiteral("dxDBGrid") + QString::fromLatin1(field),
                    QString::fromLatin1(field), QString::fromUtf8(caption));
  // Sent once, after all columns have been added.
  state.NotifyChanged();
  std::tie(laVKey, edVKey) =
      AddFilterEdit(QStringLiteral("Nummer"), QStringLiteral("laVKey"), QStringLiteral("edVKey"));
  edVKey->SetCheckMode(CheckEdit::cInteger);
  std::tie(laAdresse, edAdresse) = AddFilterEdit(
      QStringLiteral("Adresse - Kürzel"), QStringLiteral("laAdresse"), QStringLiteral("edAdresse"));
  std::tie(laName1, edName1) =
      AddFilterEdit(QStringLiteral("Name"), QStringLiteral("laName1"), QStringLiteral("edName1"));
}

TfmBetreuungSearch::~TfmBetreuungSearch() = default;

void TfmBetreuungSearch::FormCreate() {
  TfmBaseSearch::FormCreate();
  // Created after the base class has set up and released before it is torn down. Details are
  // skipped because only key and names of the address are needed.
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
}

void TfmBetreuungSearch::FormDestroy() {
  Adresse.reset();
  TfmBaseSearch::FormDestroy();
}

QString TfmBetreuungSearch::GetDefaultOrder() {
  // Cases of one client stand together, ordered among themselves by case number.
  return BuildOrderByClause(QStringLiteral("ADRESSE.VKEY"), QStringLiteral("Betreuung.VKEY"));
}

// Translates a grid field into the column to sort by: ADRESSE_VKEY is only an alias, and the name
// columns belong to the address table. The case's own number, VKEY, is not in the list and goes to
// the base class.
QString TfmBetreuungSearch::GetColumnOrder(const grid::Column& column, bool descending) {
  static const std::pair<const char*, const char*> orders[] = {
      {"ADRESSE_VKEY", "ADRESSE.VKEY"}, {"NAME1", "ADRESSE.NAME1"}, {"VORNAME", "ADRESSE.VORNAME"}};
  for (const auto& [field, expression] : orders)
    if (column.FieldName.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
      return MakeOrderDescending(QString::fromLatin1(expression), descending);
  return TfmBaseSearch::GetColumnOrder(column, descending);
}

QString TfmBetreuungSearch::GetFilterCondition(QWidget* control) {
  const std::pair<TEnhEdit*, const char*> likes[] = {
      {edVKey, "Betreuung.VKey"}, {edAdresse, "Adresse.VKey"}, {edName1, "Adresse.Name1"}};
  // Gives the condition for the one control asked about; a control other than these three is left
  // to the base class. The case number is compared with "like" as well, not with "=".
  for (const auto& [edit, field] : likes)
    if (HasFilterValue(control, edit, true))
      return BuildSqlCondition(QString::fromLatin1(field), QStringLiteral("like"), edit->text(),
                               false, false);
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmBetreuungSearch::SetFilterValue(const QString& table, const QString& field,
                                        const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  // A filter on the case number set from outside also appears in its edit field. Table and field
  // are compared without regard to case, and the operator plays no part.
  if (table.compare(QLatin1String("Betreuung"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0)
    edVKey->setText(value);
}

void TfmBetreuungSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  auto* record = dynamic_cast<TBetreuung*>(DataObject);
  // For a record of another type, only what the base class has filled in is kept.
  if (!record) return;
  // The grid takes only the fields its result has.
  const auto put = [&row](const char* field, const QVariant& value) {
    row.insert(QString::fromLatin1(field), value);
  };
  put("ADRESSE_ID_BETREUTER", record->ADRESSE_ID_BETREUTER);
  put("ADRESSE_ID_RECHNUNG", record->ADRESSE_ID_RECHNUNG);
  put("PREIS1", record->PREIS1);
  put("PREIS2", record->PREIS2);
  put("PREIS3", record->PREIS3);
  // The case's own values are already in the row here. If the client cannot be read, the client
  // columns keep what they had.
  if (!Adresse || !Adresse->FindByID(record->ADRESSE_ID_BETREUTER)) return;
  put("ADRESSE_VKEY", Adresse->VKey);
  put("NAME1", Adresse->NAME1);
  put("VORNAME", Adresse->VORNAME);
}
