#pragma once
// The list of the presets: name, operator ("ALLE BENUTZER" for all users) and standard flag,
// filtered by name. Presets are made only from a filter panel, so the list makes none.

#include "framework/ui/fBaseSearch.h"

class QLabel;

class TfmVorbelegungSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmVorbelegungSearch(QWidget* parent = nullptr);

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void EnableActions(int selectedCount) override;
  void UpdateGridRow(QVariantMap& row) override;

  QLabel* laVKey;
  TEnhEdit* edVKey;
};
