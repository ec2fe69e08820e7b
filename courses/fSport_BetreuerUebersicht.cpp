/*
 * Sets up the overview of sports trainers on top of SportOverview. The constructor gives the base
 * class the title, the SQL builder and the key column, then adds the filter, the columns and the
 * count. The columns join the event's own fields with two shared blocks, for the person and for
 * the identity card, and end with the fees.
 */
#include "courses/fSport_BetreuerUebersicht.h"

#include "platform/grid/GridView.h"

#include <QtWidgets/QComboBox>

namespace {

using qdl::OverviewValue;

// Each entry pairs a grid column with the result field it reads and, where needed, a kind of
// value. "Jahr" reads DATUM_VON as a year, so an event starting on 15.07.2023 shows 2023.
std::vector<qdl::OverviewColumn> trainerColumns() {
  std::vector<qdl::OverviewColumn> columns{{{"ID", "ID", false}, "ID", OverviewValue::Int},
                                           {{"Jahr", "Jahr"}, "DATUM_VON", OverviewValue::Year},
                                           {{"Sport", "Sport"}, "VKEY"}};
  const auto person = qdl::sportPersonColumns("Adresse - Betreuer");
  columns.insert(columns.end(), person.begin(), person.end());
  const auto card = qdl::addressIdCardColumns();
  columns.insert(columns.end(), card.begin(), card.end());
  columns.insert(
      columns.end(),
      {{{"Honorar_stunde", "Honorar (Std.)", true, "money"},
        "HONORAR_STUNDE",
        OverviewValue::Double},
       {{"Honorar_halbtag", "Honorar (Halbtag)", true, "money"},
        "HONORAR_HALBTAG",
        OverviewValue::Double},
       {{"Honorar_tag", "Honorar (Tag)", true, "money"}, "HONORAR_TAG", OverviewValue::Double},
       {{"Art_anstellung", "Art der Anstellung"}, "ART_ANSTELLUNG"}});
  return columns;
}

}  // namespace

TfmSport_BetreuerUebersicht::TfmSport_BetreuerUebersicht(QWidget* parent)
    : SportOverview(QStringLiteral("TfmSport_BetreuerUebersicht"),
                    QStringLiteral("Übersicht Sportbetreuer"), &qdl::sportTrainerOverviewSql,
                    "Sport_betreuer.Id", parent) {
  cbJahr = AddFilters("cbJahr", "Betreut",
                      {QStringLiteral("alle"), QStringLiteral("1 mal"),
                       QStringLiteral("öfter als 1 mal"), QStringLiteral("öfter als 2 mal"),
                       QStringLiteral("öfter als 3 mal"), QStringLiteral("öfter als 4 mal")},
                      true, &qdl::SportOverviewFilter::JahrEntry);
  SetColumns(trainerColumns());
  // The field comes from one of the shared column blocks, so the columns must be set before.
  ShowAsCheckBoxes({"Pensionist"}, false);
  CountIn("Name1");
  FinishActions();
  FormCreate();
}
