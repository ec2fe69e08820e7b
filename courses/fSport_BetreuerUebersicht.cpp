#include "courses/fSport_BetreuerUebersicht.h"

#include "platform/grid/GridView.h"

#include <QtWidgets/QComboBox>

namespace {

using qdl::OverviewValue;

std::vector<qdl::CourseOverviewColumn> trainerColumns() {
  std::vector<qdl::CourseOverviewColumn> columns{
      {{"ID", "ID", false}, "ID", OverviewValue::Int},
      {{"Jahr", "Jahr"}, "DATUM_VON", OverviewValue::Pick},
      {{"Sport", "Sport"}, "VKEY"}};
  const auto person = qdl::sportPersonColumns("Adresse - Betreuer");
  columns.insert(columns.end(), person.begin(), person.end());
  columns.insert(
      columns.end(),
      {{{"IdKarte_Nummer", "Ident.Karte Nr."}, "IDKARTEN_NUMMER"},
       {{"IdKarte_Verfallsdatum", "Ident.Karte verfällt am"},
        "IDKARTEN_VERFALLSDATUM",
        OverviewValue::Date},
       {{"IdKarte_Ausstellungsdatum", "Ident.Karte ausgestellt am"},
        "IDKARTEN_AUSSTELLUNGSDATUM",
        OverviewValue::Date},
       {{"IdKarte_Gemeinde", "Ident.Karte ausgestellt in"}, "IDKARTEN_GEMEINDE"},
       {{"Pensionist", "Pensionist/in"}, "IS_PENSIONIST", OverviewValue::Pick},
       {{"Beruf", "Beruf"}, "BERUF"},
       {{"Honorar_stunde", "Honorar (Std.)", true, "money"},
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
                    QStringLiteral("Übersicht Sportbetreuer"), parent) {
  cbJahr = AddFilters("cbJahr", "Betreut",
                      {QStringLiteral("alle"), QStringLiteral("1 mal"),
                       QStringLiteral("öfter als 1 mal"), QStringLiteral("öfter als 2 mal"),
                       QStringLiteral("öfter als 3 mal"), QStringLiteral("öfter als 4 mal")},
                      true);
  SetColumns(trainerColumns());
  ShowAsCheckBoxes({"Pensionist"}, false);
  CountIn("Name1");
  FinishActions();
  FormCreate();
}

TfmSport_BetreuerUebersicht::~TfmSport_BetreuerUebersicht() = default;

void TfmSport_BetreuerUebersicht::CompleteFilter(qdl::SportOverviewFilter& filter) const {
  filter.JahrEntry = cbJahr->currentIndex();
}

QString TfmSport_BetreuerUebersicht::OverviewSql(const qdl::SportOverviewFilter& filter) const {
  return qdl::sportTrainerOverviewSql(filter);
}

QString TfmSport_BetreuerUebersicht::MailMergeKey() const {
  return QStringLiteral("Sport_betreuer.Id");
}

QVariant TfmSport_BetreuerUebersicht::PickValue(const QString& field, const QVariant& source) {
  if (field == QLatin1String("Pensionist")) return source.toInt() == 1;
  const QDate from = source.toDate();
  return from.isValid() ? QVariant(from.year()) : QVariant();
}
