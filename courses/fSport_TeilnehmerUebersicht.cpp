/*
 * Sets up the overview of sports athletes on top of SportOverview. The constructor gives the base
 * class the title, the SQL builder and the key column, then adds the status filter, the columns,
 * the check boxes and the totals.
 */
#include "courses/fSport_TeilnehmerUebersicht.h"

#include "platform/grid/GridView.h"

#include <QtWidgets/QComboBox>

namespace {

using qdl::OverviewValue;

std::vector<qdl::OverviewColumn> athleteColumns() {
  std::vector<qdl::OverviewColumn> columns{{{"ID", "ID", false}, "ID", OverviewValue::Int},
                                           {{"Sport", "Sport"}, "VKEY"}};
  const auto person = qdl::sportPersonColumns("Adresse - Teilnehmer");
  columns.insert(columns.end(), person.begin(), person.end());
  // The status is stored as a number and shown as text; toInt makes 0 of a value that is no
  // number, which then reads like status 0.
  columns.insert(
      columns.end(),
      {{{"Is_anmeldeformular", "Anmeldeformular"}, "IS_ANMELDEFORMULAR", OverviewValue::Int},
       {{"Is_aerztlicheszeugnis", "Ärztl.Zeugnis"}, "IS_AERZTLICHESZEUGNIS", OverviewValue::Int},
       {{"ANZAHL_BEGLEITPERSONEN", "Anz. Begleiter", true, "0"},
        "ANZAHL_BEGLEITPERSONEN",
        OverviewValue::Int},
       {{"Betrag", "Betrag", true, "money"}, "BETRAG", OverviewValue::Double},
       {{"Status", "Status"},
        "STATUS",
        OverviewValue::Convert,
        [](const QVariant& status) { return QVariant(qdl::sportStatusText(status.toInt())); }},
       {{"Is_Bezahlt", "Bezahlt"}, "IS_BEZAHLT", OverviewValue::Int},
       {{"Bezahlt_am", "Bezahlt am"}, "BEZAHLT_AM", OverviewValue::Date},
       {{"Info", "Info"}, "INFO"}});
  return columns;
}

}  // namespace

TfmSport_TeilnehmerUebersicht::TfmSport_TeilnehmerUebersicht(QWidget* parent)
    : SportOverview(QStringLiteral("TfmSport_TeilnehmerUebersicht"),
                    QStringLiteral("Übersicht Sportteilnehmer"), &qdl::sportAthleteOverviewSql,
                    "Sport_teilnehmer.Id", parent) {
  // The entries follow the stored statuses, moved by one for "alle": "angemeldet" at place 1 is
  // status 0, "storniert" at place 4 is status 3. Their order must therefore stay.
  cbStatus =
      AddFilters("cbStatus", "Status",
                 {QStringLiteral("alle"), QStringLiteral("angemeldet"), QStringLiteral("definitv"),
                  QStringLiteral("wartet"), QStringLiteral("storniert")},
                 false, &qdl::SportOverviewFilter::StatusEntry);
  SetColumns(athleteColumns());
  ShowAsCheckBoxes({"Is_anmeldeformular", "Is_aerztlicheszeugnis", "Is_Bezahlt"}, true);
  // Needs the columns from SetColumns, and the name must match the one in athleteColumns, because
  // the found column is used directly.
  dxDBGrid->State().ColumnByField(QStringLiteral("ANZAHL_BEGLEITPERSONEN"))->SummaryKind =
      grid::SummaryKind::skSum;
  CountIn("Name1");
  FinishActions();
  FormCreate();
}
