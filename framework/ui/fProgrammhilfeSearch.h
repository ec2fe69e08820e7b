#pragma once
// The search list of the help texts: number, window and control, filtered by number.

#include "framework/ui/TableSearch.h"

class TfmProgrammhilfeSearch : public qdl::TableSearch {
  Q_OBJECT

 public:
  explicit TfmProgrammhilfeSearch(QWidget* parent = nullptr);

  QLabel* laVKey = FilterLabel(0);
  TEnhEdit* edVKey = FilterEdit(0);
};
