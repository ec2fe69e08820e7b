#pragma once
// The list of the presets: name, operator ("ALLE BENUTZER" for all users) and standard flag,
// filtered by name. Presets are made only from a filter panel, so the list makes none.

#include "framework/ui/TableSearch.h"

class TfmVorbelegungSearch : public qdl::TableSearch {
  Q_OBJECT

 public:
  explicit TfmVorbelegungSearch(QWidget* parent = nullptr);

  void EnableActions(int selectedCount) override;
  void UpdateGridRow(QVariantMap& row) override;

  QLabel* laVKey = FilterLabel(0);
  TEnhEdit* edVKey = FilterEdit(0);
};
