#pragma once
// The search list of the languages: key, first description and data-language number, filtered
// by key.

#include "framework/ui/TableSearch.h"

class TfmSpracheSearch : public qdl::TableSearch {
  Q_OBJECT

 public:
  explicit TfmSpracheSearch(QWidget* parent = nullptr);

  QLabel* laVkey = FilterLabel(0);
  TEnhEdit* edVkey = FilterEdit(0);
};
