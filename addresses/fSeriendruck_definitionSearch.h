#pragma once
// The list of mail-merge data sources, filtered by name.

#include "framework/ui/TableSearch.h"

class TfmSeriendruck_definitionSearch : public qdl::TableSearch {
  Q_OBJECT

 public:
  explicit TfmSeriendruck_definitionSearch(QWidget* parent = nullptr);

  QLabel* laVKey = FilterLabel(0);
  TEnhEdit* edVKey = FilterEdit(0);
};
