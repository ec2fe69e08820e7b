#include "care/fFerienturnus_TeilnehmerUebersicht.h"

#include "care/uFerienturnus_Teilnehmer.h"
#include "members/MembersService.h"
#include "platform/grid/GridView.h"
#include "platform/sql/SqlConnection.h"

#include <QtWidgets/QComboBox>

namespace {

std::vector<qdl::HolidayOverviewField> participantFields() {
  std::vector<qdl::HolidayOverviewField> fields{{"ID", "ID", false}, {"Turnus", "Turnus"}};
  const auto person = qdl::holidayPersonFields("Adresse - Teilnehmer");
  fields.insert(fields.end(), person.begin(), person.end());
  fields.insert(fields.end(), {{"Info", "Info"},
                               {"Status", "Status"},
                               {"Bezahlt", "Bezahlt"},
                               {"Personalbogen", "Personalbogen"},
                               {"Mitglied", "Mitglied"},
                               {"Preis_pro_Tag", "Preis/Tag"},
                               {"Bezahlt_datum", "Bezahlt Datum"},
                               {"Strasse", "Strasse"},
                               {"Nummer", "Nummer"},
                               {"Name2", "Name2"},
                               {"Geburtsort", "Geburtsort"},
                               {"Geburtsdatum", "Geburtsdatum"},
                               {"Zusatz", "Zusatz"}});
  return fields;
}

}  // namespace

TfmFerienturnus_TeilnehmerUebersicht::TfmFerienturnus_TeilnehmerUebersicht(QWidget* parent)
    : HolidayOverview(QStringLiteral("TfmFerienturnus_TeilnehmerUebersicht"),
                      QStringLiteral("Übersicht Ferienturnusteilnehmer"), parent) {
  SetFields(participantFields());
  grid::ViewState& state = dxDBGrid->State();
  for (const char* check : {"Bezahlt", "Personalbogen", "Mitglied"})
    state.ColumnByField(QString::fromLatin1(check))->CheckBoxKind = grid::CheckBoxKind::ckInteger;
  grid::Column* price = state.ColumnByField(QStringLiteral("Preis_pro_Tag"));
  price->SetMoney();
  price->SummaryKind = grid::SummaryKind::skSum;
  state.NotifyChanged();
  cbStatus =
      AddChoice("cbStatus", "Status",
                {QStringLiteral("alle"), QStringLiteral("angemeldet"), QStringLiteral("definitv"),
                 QStringLiteral("wartet"), QStringLiteral("storniert")});
  FormCreate();
}

TfmFerienturnus_TeilnehmerUebersicht::~TfmFerienturnus_TeilnehmerUebersicht() = default;

void TfmFerienturnus_TeilnehmerUebersicht::CompleteFilter(
    qdl::HolidayOverviewFilter& filter) const {
  filter.StatusEntry = cbStatus->currentIndex();
}

QString TfmFerienturnus_TeilnehmerUebersicht::OverviewSql(
    const qdl::HolidayOverviewFilter& filter) const {
  return qdl::holidayParticipantOverviewSql(filter);
}

void TfmFerienturnus_TeilnehmerUebersicht::StartRows() { members_.clear(); }

QVariantList TfmFerienturnus_TeilnehmerUebersicht::RowOf(db::Statement& query) {
  auto value = [&query](const char* name) { return query.value(QString::fromLatin1(name)); };
  const int address = value("ADRESSE_ID").toInt();
  auto known = members_.constFind(address);
  if (known == members_.constEnd())
    known = members_.insert(address, IsActiveMember(address, Adresse->Connection()));
  QVariantList row{value("ID").toInt(), value("VKEY")};
  row << qdl::holidayPersonValues(query);
  row << QVariantList{value("INFO"),
                      qdl::participantStatusText(value("STATUS").toInt()),
                      value("BEZAHLT").toInt(),
                      value("PERSONALBOGEN").toInt(),
                      *known ? 1 : 0,
                      value("PREIS_PRO_TAG").toDouble(),
                      qdl::overviewDate(value("BEZAHLT_DATUM")),
                      value("STRASSE"),
                      value("NUMMER").toInt(),
                      value("NAME2"),
                      value("GEBURTS_ORT"),
                      qdl::overviewDate(value("GEBURTS_DATUM")),
                      value("ZUSATZ")};
  return row;
}

QString TfmFerienturnus_TeilnehmerUebersicht::MailMergeKey() const {
  return QStringLiteral("Ferienturnus_teilnehmer.Id");
}
