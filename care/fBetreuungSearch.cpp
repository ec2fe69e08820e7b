#include "care/fBetreuungSearch.h"

#include "addresses/AddressesService.h"
#include "care/uBetreuung.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

TfmBetreuungSearch::TfmBetreuungSearch(QWidget* parent)
    : TableSearch(
          {.objectName = "fmBetreuungSearch",
           .caption = "Übersicht Quendorlast Mobil",
           .columns = {{"VKEY", "Nummer"},
                       {"ADRESSE_VKEY", "Adresse"},
                       {"NAME1", "Name"},
                       {"VORNAME", "Vorname"}},
           .select = QStringLiteral(
               "Select Betreuung.ID, Betreuung.VKEY, Betreuung.ADRESSE_ID_BETREUTER,   "
               "Betreuung.ADRESSE_ID_RECHNUNG, Betreuung.PREIS1, Betreuung.PREIS2,   "
               "Betreuung.PREIS3, Betreuung.INSERTUSER, Betreuung.INSERTDATE,   "
               "Betreuung.UPDATEUSER, Betreuung.UPDATEDATE, Betreuung.RVS,   "
               "Adresse.vkey as ADRESSE_VKEY, Adresse.name1, Adresse.vorname   from  Betreuung "
               "inner join Adresse on Betreuung.ADRESSE_ID_BETREUTER = Adresse.id "),
           .filters = {{.caption = "Nummer",
                        .name = "VKey",
                        .column = "Betreuung.VKey",
                        .presetTable = "Betreuung",
                        .presetField = "vkey"},
                       {.caption = "Adresse - Kürzel", .name = "Adresse", .column = "Adresse.VKey"},
                       {.caption = "Name", .name = "Name1", .column = "Adresse.Name1"}}},
          parent) {
  edVKey->SetCheckMode(CheckEdit::cInteger);
}

TfmBetreuungSearch::~TfmBetreuungSearch() = default;

void TfmBetreuungSearch::FormCreate() {
  TableSearch::FormCreate();
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
}

void TfmBetreuungSearch::FormDestroy() {
  Adresse.reset();
  TableSearch::FormDestroy();
}

QString TfmBetreuungSearch::GetDefaultOrder() {
  return BuildOrderByClause(QStringLiteral("ADRESSE.VKEY"), QStringLiteral("Betreuung.VKEY"));
}

QString TfmBetreuungSearch::GetColumnOrder(const grid::Column& column, bool descending) {
  static const std::pair<const char*, const char*> orders[] = {
      {"ADRESSE_VKEY", "ADRESSE.VKEY"}, {"NAME1", "ADRESSE.NAME1"}, {"VORNAME", "ADRESSE.VORNAME"}};
  for (const auto& [field, expression] : orders)
    if (column.FieldName.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
      return MakeOrderDescending(QString::fromLatin1(expression), descending);
  return TableSearch::GetColumnOrder(column, descending);
}

void TfmBetreuungSearch::UpdateGridRow(QVariantMap& row) {
  TableSearch::UpdateGridRow(row);
  auto* record = dynamic_cast<TBetreuung*>(DataObject);
  if (!record) return;
  // The grid takes only the fields its result has.
  PutRowValues(row,
               {{"ADRESSE_ID_BETREUTER", record->ADRESSE_ID_BETREUTER},
                {"ADRESSE_ID_RECHNUNG", record->ADRESSE_ID_RECHNUNG},
                {"PREIS1", record->PREIS1},
                {"PREIS2", record->PREIS2},
                {"PREIS3", record->PREIS3}},
               false);
  if (!Adresse || !Adresse->FindByID(record->ADRESSE_ID_BETREUTER)) return;
  PutRowValues(
      row,
      {{"ADRESSE_VKEY", Adresse->VKey}, {"NAME1", Adresse->NAME1}, {"VORNAME", Adresse->VORNAME}},
      false);
}
