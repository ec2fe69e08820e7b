#pragma once
// The list of sports events ("Übersicht Sport"), filtered by name and by the periods of start and
// end; "Drucken Einheiten" prints the units of every listed event.

#include "framework/ui/EventSearch.h"

class QToolButton;

class TfmSportSearch : public qdl::EventSearch {
  Q_OBJECT

 public:
  explicit TfmSportSearch(QWidget* parent = nullptr);
  ~TfmSportSearch() override;

  void UpdateGridRow(QVariantMap& row) override;

  // The condition on the listed events for the units list (in chunks the server accepts);
  // empty when the list is empty.
  QString ListedEventsCondition();
  void acDruckEinheitenExecute();

  QAction* acDruckEinheiten;
  QToolButton* sbDruckEinheiten;
};
