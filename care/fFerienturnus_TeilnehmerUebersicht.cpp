/*
 * Lists the holiday participants in a grid and marks those who are active members. The constructor
 * passes the SQL function, the columns and the status choice to HolidayOverview. The mark is not
 * part of the query row: its column takes the address id as source, and PickValue turns that id
 * into 1 or 0. The answers are kept in members_, which StartRows empties so that a new run asks
 * again.
 */
#include "care/fFerienturnus_TeilnehmerUebersicht.h"

#include "care/uFerienturnus_Teilnehmer.h"
#include "members/MembersService.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QComboBox>

namespace {

using qdl::OverviewValue;

std::vector<qdl::OverviewColumn> participantColumns() {
  std::vector<qdl::OverviewColumn> columns{{{"ID", "ID", false}, "ID", OverviewValue::Int},
                                           {{"Turnus", "Turnus"}, "VKEY"}};
  const auto person = qdl::holidayPersonColumns("Adresse - Teilnehmer");
  columns.insert(columns.end(), person.begin(), person.end());
  columns.insert(columns.end(),
                 {{{"Info", "Info"}, "INFO"},
                  {{"Status", "Status"},
                   "STATUS",
                   OverviewValue::Convert,
                   [](const QVariant& status) {
                     // The stored number is turned into its text here, so the grid holds the text
                     // and not the number.
                     return QVariant(qdl::participantStatusText(status.toInt()));
                   }},
                  {{"Bezahlt", "Bezahlt"}, "BEZAHLT", OverviewValue::Int},
                  {{"Personalbogen", "Personalbogen"}, "PERSONALBOGEN", OverviewValue::Int},
                  {{"Mitglied", "Mitglied"}, "ADRESSE_ID", OverviewValue::Pick},
                  {{"Preis_pro_Tag", "Preis/Tag"}, "PREIS_PRO_TAG", OverviewValue::Double},
                  {{"Bezahlt_datum", "Bezahlt Datum"}, "BEZAHLT_DATUM", OverviewValue::Date},
                  {{"Strasse", "Strasse"}, "STRASSE"},
                  {{"Nummer", "Nummer"}, "NUMMER", OverviewValue::Int},
                  {{"Name2", "Name2"}, "NAME2"},
                  {{"Geburtsort", "Geburtsort"}, "GEBURTS_ORT"},
                  {{"Geburtsdatum", "Geburtsdatum"}, "GEBURTS_DATUM", OverviewValue::Date},
                  {{"Zusatz", "Zusatz"}, "ZUSATZ"}});
  return columns;
}

}  // namespace

TfmFerienturnus_TeilnehmerUebersicht::TfmFerienturnus_TeilnehmerUebersicht(QWidget* parent)
    : HolidayOverview(QStringLiteral("TfmFerienturnus_TeilnehmerUebersicht"),
                      QStringLiteral("Übersicht Ferienturnusteilnehmer"),
                      &qdl::holidayParticipantOverviewSql, "Ferienturnus_teilnehmer.Id", parent) {
  SetColumns(participantColumns());
  ShowAsCheckBoxes({"Bezahlt", "Personalbogen", "Mitglied"}, true);
  grid::ViewState& state = dxDBGrid->State();
  // Found by the grid name "Preis_pro_Tag", which participantColumns defines; SetColumns must have
  // run before.
  grid::Column* price = state.ColumnByField(QStringLiteral("Preis_pro_Tag"));
  price->SetMoney();
  price->SummaryKind = grid::SummaryKind::skSum;
  state.NotifyChanged();
  cbStatus =
      AddChoice("cbStatus", "Status",
                {QStringLiteral("alle"), QStringLiteral("angemeldet"), QStringLiteral("definitv"),
                 QStringLiteral("wartet"), QStringLiteral("storniert")},
                &qdl::HolidayOverviewFilter::StatusEntry);
  FormCreate();
}

// Without this, a membership that changed since the last run would keep its old mark for as long
// as the window lives.
void TfmFerienturnus_TeilnehmerUebersicht::StartRows() { members_.clear(); }

// The field name is ignored, so a second Pick column would get the membership mark too. A null
// address id converts to 0, and such rows share one entry.
QVariant TfmFerienturnus_TeilnehmerUebersicht::PickValue(const QString&, const QVariant& source) {
  const int address = source.toInt();
  // With address 17 in three rows, the first misses and calls IsActiveMember, and the other two
  // read the stored answer. A negative answer is stored as well.
  auto known = members_.constFind(address);
  if (known == members_.constEnd())
    known = members_.insert(address, IsActiveMember(address, Adresse->Connection()));
  return *known ? 1 : 0;
}
