#pragma once
// The list of districts, filtered by their key.

#include "framework/ui/fBaseSearch.h"

class TfmBezirkSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmBezirkSearch(QWidget* parent = nullptr);

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void UpdateGridRow(QVariantMap& row) override;

  QLabel* laVKey;
  TEnhEdit* edVKey;
};
