#pragma once
// The list of activity types, filtered by their key.

#include "framework/ui/fBaseSearch.h"

class TfmTaetigkeitSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmTaetigkeitSearch(QWidget* parent = nullptr);

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void UpdateGridRow(QVariantMap& row) override;

  QLabel* laVKey;
  TEnhEdit* edVKey;
};
