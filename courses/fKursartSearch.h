#pragma once
// The list of course types: key and the inactive mark, filtered by key and by state. Opened
// without a preset it shows the active course types only.

#include "framework/ui/fBaseSearch.h"

class QComboBox;

class TfmKursartSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmKursartSearch(QWidget* parent = nullptr);

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetFilterCondition(QWidget* control) override;
  QString GetDefaultFilter() override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void UpdateGridRow(QVariantMap& row) override;

  QLabel* laVKey;
  TEnhEdit* edVKey;
  QLabel* laIs_Inaktiv;
  // "aktiv", "Inaktiv", "Alle"; no item chosen when a preset said nothing of the state.
  QComboBox* cbIs_Inaktiv;
};
