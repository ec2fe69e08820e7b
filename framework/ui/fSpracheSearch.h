#pragma once
// The search list of the languages: key, first description and data-language number, filtered
// by key.

#include "framework/ui/fBaseSearch.h"

class QLabel;

class TfmSpracheSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmSpracheSearch(QWidget* parent = nullptr);

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void UpdateGridRow(QVariantMap& row) override;

  QLabel* laVkey;
  TEnhEdit* edVkey;
};
