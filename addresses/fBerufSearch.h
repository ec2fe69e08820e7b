#pragma once
// The list of professions, filtered by the profession's text.

#include "framework/ui/TableSearch.h"

class TfmBerufSearch : public qdl::TableSearch {
  Q_OBJECT

 public:
  explicit TfmBerufSearch(QWidget* parent = nullptr);

  QLabel* laVKey = FilterLabel(0);
  TEnhEdit* edVKey = FilterEdit(0);
};
