/*
 * Lists the sports events from one fixed SELECT and, after an edit, copies the event's values back
 * into its grid row. The constructor sets the statement, the three shown columns and the print
 * action, which the action menu and a button share. Printing collects the ids of the listed
 * events, turns them into one condition on Sport.id and passes that to the start form of the
 * report.
 */
#include "courses/fSportSearch.h"

#include "courses/rDruckSport_Einheiten.h"
#include "courses/uSport.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace sportsearch {

const char* const kSelect =
    "Select Sport.ID, Sport.RVS, Sport.VKEY, Sport.INSERTUSER, Sport.INSERTDATE,   "
    "Sport.UPDATEUSER, Sport.UPDATEDATE, Sport.DATUM_VON, Sport.DATUM_BIS,   "
    "Sport.BEGIN_ORT, Sport.BEGIN_ZEIT, Sport.ENDE_ORT, Sport.ENDE_ZEIT,   "
    "Sport.MAX_TEILNEHMER, Sport.MIN_BETREUER, Sport.BETRAG from  Sport ";

}  // namespace sportsearch

namespace ssearch = sportsearch;

TfmSportSearch::TfmSportSearch(QWidget* parent)
    : EventSearch(QStringLiteral("Sport"), "Beschreibung", parent) {
  setObjectName(QStringLiteral("fmSportSearch"));
  setWindowTitle(QStringLiteral("Übersicht Sport"));
  SelectStatement = QString::fromLatin1(ssearch::kSelect);
  AddListColumns(
      {{"VKEY", "Beschreibung"}, {"DATUM_VON", "Datum von"}, {"DATUM_BIS", "Datum bis"}});

  mAktionen->addSeparator();
  AddListAction(acDruckEinheiten, "acDruckEinheiten", "Drucken Einheiten",
                &TfmSportSearch::acDruckEinheitenExecute, mAktionen);
  sbDruckEinheiten = new QToolButton(paButton);
  sbDruckEinheiten->setObjectName(QStringLiteral("sbDruckEinheiten"));
  sbDruckEinheiten->setDefaultAction(acDruckEinheiten);
  sbDruckEinheiten->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Place 0 puts the button ahead of those already in the panel.
  if (auto* buttons = qobject_cast<QBoxLayout*>(paButton->layout()))
    buttons->insertWidget(0, sbDruckEinheiten);
}

TfmSportSearch::~TfmSportSearch() = default;

void TfmSportSearch::UpdateGridRow(QVariantMap& row) {
  EventSearch::UpdateGridRow(row);
  auto* event = dynamic_cast<TSport*>(DataObject);
  // Without a TSport as the current data object, the row keeps just what the base class wrote.
  if (!event) return;
  PutRowValues(row,
               {{"DATUM_VON", event->DATUM_VON},
                {"DATUM_BIS", event->DATUM_BIS},
                {"BEGIN_ORT", event->BEGIN_ORT},
                {"BEGIN_ZEIT", event->BEGIN_ZEIT},
                {"ENDE_ORT", event->ENDE_ORT},
                {"ENDE_ZEIT", event->ENDE_ZEIT},
                {"MAX_TEILNEHMER", event->MAX_TEILNEHMER},
                {"MIN_BETREUER", event->MIN_BETREUER},
                {"BETRAG", event->BETRAG}},
               false);
}

// Goes by the grid's keys, so the report covers the events as filtered at this moment. The keys
// arrive as text and are turned into numbers, so no key text gets into the SQL.
QString TfmSportSearch::ListedEventsCondition() {
  QStringList keys;
  if (!GetAllIDs(keys)) return {};
  QList<int> ids;
  ids.reserve(keys.size());
  for (const QString& key : keys) ids << key.toInt();
  return qdl::buildIdListCondition(QStringLiteral("Sport.id"), ids);
}

// Every listed event, not only the marked ones.
void TfmSportSearch::acDruckEinheitenExecute() {
  const QString condition = ListedEventsCondition();
  // Empty means here that no event is listed, not that there is no restriction, so no report is
  // started.
  if (condition.isEmpty()) return;
  auto parameters = std::make_unique<TDruckSport_EinheitenStartParameter>();
  parameters->Condition = condition;
  ShowReportStartForm(std::make_unique<TrptDruckSport_Einheiten>(), std::move(parameters));
}
