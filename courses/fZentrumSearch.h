#pragma once
// The list of centres, filtered by their key.

#include "framework/ui/fBaseSearch.h"

class TfmZentrumSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmZentrumSearch(QWidget* parent = nullptr);

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void UpdateGridRow(QVariantMap& row) override;

  QLabel* laVKey;
  TEnhEdit* edVKey;
};
