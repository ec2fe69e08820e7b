#include "courses/fSport_TeilnehmerUebersicht.h"

#include "platform/grid/GridView.h"

#include <QtWidgets/QComboBox>

namespace {

using qdl::OverviewValue;

std::vector<qdl::CourseOverviewColumn> athleteColumns() {
  std::vector<qdl::CourseOverviewColumn> columns{{{"ID", "ID", false}, "ID", OverviewValue::Int},
                                                 {{"Sport", "Sport"}, "VKEY"}};
  const auto person = qdl::sportPersonColumns("Adresse - Teilnehmer");
  columns.insert(columns.end(), person.begin(), person.end());
  columns.insert(
      columns.end(),
      {{{"Is_anmeldeformular", "Anmeldeformular"}, "IS_ANMELDEFORMULAR", OverviewValue::Int},
       {{"Is_aerztlicheszeugnis", "Ärztl.Zeugnis"}, "IS_AERZTLICHESZEUGNIS", OverviewValue::Int},
       {{"ANZAHL_BEGLEITPERSONEN", "Anz. Begleiter", true, "0"},
        "ANZAHL_BEGLEITPERSONEN",
        OverviewValue::Int},
       {{"Betrag", "Betrag", true, "money"}, "BETRAG", OverviewValue::Double},
       {{"Status", "Status"}, "STATUS", OverviewValue::Pick},
       {{"Is_Bezahlt", "Bezahlt"}, "IS_BEZAHLT", OverviewValue::Int},
       {{"Bezahlt_am", "Bezahlt am"}, "BEZAHLT_AM", OverviewValue::Date},
       {{"Info", "Info"}, "INFO"}});
  return columns;
}

}  // namespace

TfmSport_TeilnehmerUebersicht::TfmSport_TeilnehmerUebersicht(QWidget* parent)
    : SportOverview(QStringLiteral("TfmSport_TeilnehmerUebersicht"),
                    QStringLiteral("Übersicht Sportteilnehmer"), parent) {
  cbStatus =
      AddFilters("cbStatus", "Status",
                 {QStringLiteral("alle"), QStringLiteral("angemeldet"), QStringLiteral("definitv"),
                  QStringLiteral("wartet"), QStringLiteral("storniert")},
                 false);
  SetColumns(athleteColumns());
  ShowAsCheckBoxes({"Is_anmeldeformular", "Is_aerztlicheszeugnis", "Is_Bezahlt"}, true);
  dxDBGrid->State().ColumnByField(QStringLiteral("ANZAHL_BEGLEITPERSONEN"))->SummaryKind =
      grid::SummaryKind::skSum;
  CountIn("Name1");
  FinishActions();
  FormCreate();
}

TfmSport_TeilnehmerUebersicht::~TfmSport_TeilnehmerUebersicht() = default;

void TfmSport_TeilnehmerUebersicht::CompleteFilter(qdl::SportOverviewFilter& filter) const {
  filter.StatusEntry = cbStatus->currentIndex();
}

QString TfmSport_TeilnehmerUebersicht::OverviewSql(const qdl::SportOverviewFilter& filter) const {
  return qdl::sportAthleteOverviewSql(filter);
}

QString TfmSport_TeilnehmerUebersicht::MailMergeKey() const {
  return QStringLiteral("Sport_teilnehmer.Id");
}

QVariant TfmSport_TeilnehmerUebersicht::PickValue(const QString&, const QVariant& source) {
  return qdl::sportStatusText(source.toInt());
}
