#pragma once
// The search list of the help texts: number, window and control, filtered by number.

#include "framework/ui/fBaseSearch.h"

class QLabel;

class TfmProgrammhilfeSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmProgrammhilfeSearch(QWidget* parent = nullptr);

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void UpdateGridRow(QVariantMap& row) override;

  QLabel* laVKey;
  TEnhEdit* edVKey;
};
