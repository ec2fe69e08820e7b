/*
 * Lists the holiday carers in a grid whose columns are assembled here, while reading and filtering
 * are left to HolidayOverview. The constructor hands the base the SQL function and the id field,
 * then the column list, the money format and an extra choice for how often a carer served. The
 * columns have to be set before the fee column is looked up, and FormCreate comes after all of
 * them.
 */
#include "care/fFerienturnus_BetreuerUebersicht.h"

#include "platform/grid/GridView.h"

#include <QtWidgets/QComboBox>

namespace {

using qdl::OverviewValue;

std::vector<qdl::OverviewColumn> carerColumns() {
  std::vector<qdl::OverviewColumn> columns{{{"ID", "ID", false}, "ID", OverviewValue::Int},
                                           {{"Jahr", "Jahr"}, "DATUM_VON", OverviewValue::Year},
                                           {{"Turnus", "Turnus"}, "VKEY"}};
  // The place of each insert fixes where a shared block stands in the list: the person columns
  // follow the turn, the identity card columns follow the birth date, and Info closes the list.
  const auto person = qdl::holidayPersonColumns("Adresse - Betreuer");
  columns.insert(columns.end(), person.begin(), person.end());
  columns.insert(columns.end(),
                 {{{"Tageshonorar", "Tageshonorar"}, "TAGESHONORAR", OverviewValue::Double},
                  {{"Name2", "Name2"}, "NAME2"},
                  // The street with its house number, at most 100 characters.
                  {{"Strasse", "Strasse"},
                   "STRASSE",
                   OverviewValue::Convert,
                   [](const QVariant& street) { return QVariant(street.toString().left(100)); }},
                  {{"Geburtsort", "Geburtsort"}, "GEBURTS_ORT"},
                  {{"Geburtsdatum", "Geburtsdatum"}, "GEBURTS_DATUM", OverviewValue::Date}});
  const auto card = qdl::addressIdCardColumns();
  columns.insert(columns.end(), card.begin(), card.end());
  columns.push_back({{"Info", "Info"}, "INFO"});
  return columns;
}

}  // namespace

TfmFerienturnus_BetreuerUebersicht::TfmFerienturnus_BetreuerUebersicht(QWidget* parent)
    : HolidayOverview(QStringLiteral("TfmFerienturnus_BetreuerUebersicht"),
                      QStringLiteral("Übersicht Ferienturnusbetreuer"),
                      &qdl::holidayCarerOverviewSql, "Ferienturnus_betreuer.Id", parent) {
  SetColumns(carerColumns());
  ShowAsCheckBoxes({"Pensionist"}, false);
  grid::ViewState& state = dxDBGrid->State();
  // The lookup goes by the grid name given in carerColumns, not by the SQL column TAGESHONORAR.
  // The result is used directly, so a rename there has to be repeated here.
  grid::Column* fee = state.ColumnByField(QStringLiteral("Tageshonorar"));
  fee->SetMoney();
  fee->SummaryKind = grid::SummaryKind::skSum;
  state.NotifyChanged();
  // The member pointer ties the choice to its filter field.
  cbJahr = AddChoice("cbJahr", "Betreut",
                     {QStringLiteral("alle"), QStringLiteral("1 mal"),
                      QStringLiteral("öfter als 1 mal"), QStringLiteral("öfter als 2 mal"),
                      QStringLiteral("öfter als 3 mal"), QStringLiteral("öfter als 4 mal")},
                     &qdl::HolidayOverviewFilter::JahrEntry);
  FormCreate();
}
