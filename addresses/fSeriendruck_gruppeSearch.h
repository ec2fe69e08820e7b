#pragma once
// The list of mail-merge document groups, filtered by name.

#include "framework/ui/TableSearch.h"

class TfmSeriendruck_gruppeSearch : public qdl::TableSearch {
  Q_OBJECT

 public:
  explicit TfmSeriendruck_gruppeSearch(QWidget* parent = nullptr);

  QLabel* laVKey = FilterLabel(0);
  TEnhEdit* edVKey = FilterEdit(0);
};
