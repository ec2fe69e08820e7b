#pragma once
// The list of mail-merge data sources, filtered by name.

#include "framework/ui/fBaseSearch.h"

class TfmSeriendruck_definitionSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmSeriendruck_definitionSearch(QWidget* parent = nullptr);

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;

  QLabel* laVKey;
  TEnhEdit* edVKey;
};
