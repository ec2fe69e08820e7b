#pragma once
// The look-up of the Quarn classifications with their description in the Quarn text language
// (setting BHQuarn TextSpracheID); it only chooses.

#include "framework/ui/fBaseSearch.h"

class TfmKlassifizierungenSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmKlassifizierungenSearch(QWidget* parent = nullptr);

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void EnableActions(int selectedCount) override;
  QString GetColumnOrder(const grid::Column& column, bool descending) override;

  QLabel* laKlassifizierung;
  TEnhEdit* edKlassifizierung;
};
