#pragma once
// The list of sports events ("Übersicht Sport"), filtered by name and by the periods of start and
// end; "Drucken Einheiten" prints the units of every listed event.

#include "framework/ui/fBaseSearch.h"

class QToolButton;

class TfmSportSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmSportSearch(QWidget* parent = nullptr);
  ~TfmSportSearch() override;

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetDefaultFilter() override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void UpdateGridRow(QVariantMap& row) override;

  // The condition on the listed events for the units list (in chunks the server accepts);
  // empty when the list is empty.
  QString ListedEventsCondition();
  void acDruckEinheitenExecute();

  TEnhEdit* edVKey;
  TEnhEdit* edDatum_von_von;
  TEnhEdit* edDatum_von_bis;
  TEnhEdit* edDatum_bis_von;
  TEnhEdit* edDatum_bis_bis;

  QAction* acDruckEinheiten;
  QToolButton* sbDruckEinheiten;
};
