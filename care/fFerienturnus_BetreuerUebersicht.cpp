#include "care/fFerienturnus_BetreuerUebersicht.h"

#include "platform/grid/GridView.h"
#include "platform/sql/SqlConnection.h"

#include <QtWidgets/QComboBox>

namespace {

std::vector<qdl::HolidayOverviewField> carerFields() {
  std::vector<qdl::HolidayOverviewField> fields{
      {"ID", "ID", false}, {"Jahr", "Jahr"}, {"Turnus", "Turnus"}};
  const auto person = qdl::holidayPersonFields("Adresse - Betreuer");
  fields.insert(fields.end(), person.begin(), person.end());
  fields.insert(fields.end(), {{"Tageshonorar", "Tageshonorar"},
                               {"Name2", "Name2"},
                               {"Strasse", "Strasse"},
                               {"Geburtsort", "Geburtsort"},
                               {"Geburtsdatum", "Geburtsdatum"},
                               {"IdKarte_Nummer", "Ident.Karte Nr."},
                               {"IdKarte_Verfallsdatum", "Ident.Karte verfällt am"},
                               {"IdKarte_Ausstellungsdatum", "Ident.Karte ausgestellt am"},
                               {"IdKarte_Gemeinde", "Ident.Karte ausgestellt in"},
                               {"Pensionist", "Pensionist/in"},
                               {"Beruf", "Beruf"},
                               {"Info", "Info"}});
  return fields;
}

}  // namespace

TfmFerienturnus_BetreuerUebersicht::TfmFerienturnus_BetreuerUebersicht(QWidget* parent)
    : HolidayOverview(QStringLiteral("TfmFerienturnus_BetreuerUebersicht"),
                      QStringLiteral("Übersicht Ferienturnusbetreuer"), parent) {
  SetFields(carerFields());
  grid::ViewState& state = dxDBGrid->State();
  state.ColumnByField(QStringLiteral("Pensionist"))->CheckBoxKind = grid::CheckBoxKind::ckBoolean;
  grid::Column* fee = state.ColumnByField(QStringLiteral("Tageshonorar"));
  fee->SetMoney();
  fee->SummaryKind = grid::SummaryKind::skSum;
  state.NotifyChanged();
  cbJahr = AddChoice("cbJahr", "Betreut",
                     {QStringLiteral("alle"), QStringLiteral("1 mal"),
                      QStringLiteral("öfter als 1 mal"), QStringLiteral("öfter als 2 mal"),
                      QStringLiteral("öfter als 3 mal"), QStringLiteral("öfter als 4 mal")});
  FormCreate();
}

TfmFerienturnus_BetreuerUebersicht::~TfmFerienturnus_BetreuerUebersicht() = default;

void TfmFerienturnus_BetreuerUebersicht::CompleteFilter(qdl::HolidayOverviewFilter& filter) const {
  filter.JahrEntry = cbJahr->currentIndex();
}

QString TfmFerienturnus_BetreuerUebersicht::OverviewSql(
    const qdl::HolidayOverviewFilter& filter) const {
  return qdl::holidayCarerOverviewSql(filter);
}

QVariantList TfmFerienturnus_BetreuerUebersicht::RowOf(db::Statement& query) {
  auto value = [&query](const char* name) { return query.value(QString::fromLatin1(name)); };
  const QDate from = value("DATUM_VON").toDate();
  QVariantList row{value("ID").toInt(), from.isValid() ? QVariant(from.year()) : QVariant(),
                   value("VKEY")};
  row << qdl::holidayPersonValues(query);
  row << QVariantList{value("TAGESHONORAR").toDouble(),
                      value("NAME2"),
                      value("STRASSE").toString().left(100),
                      value("GEBURTS_ORT"),
                      qdl::overviewDate(value("GEBURTS_DATUM")),
                      value("IDKARTEN_NUMMER"),
                      qdl::overviewDate(value("IDKARTEN_VERFALLSDATUM")),
                      qdl::overviewDate(value("IDKARTEN_AUSSTELLUNGSDATUM")),
                      value("IDKARTEN_GEMEINDE"),
                      value("IS_PENSIONIST").toInt() == 1,
                      value("BERUF"),
                      value("INFO")};
  return row;
}

QString TfmFerienturnus_BetreuerUebersicht::MailMergeKey() const {
  return QStringLiteral("Ferienturnus_betreuer.Id");
}
