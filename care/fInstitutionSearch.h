#pragma once
// The list of institutions, filtered by the institution's name.

#include "framework/ui/TableSearch.h"

class TfmInstitutionSearch : public qdl::TableSearch {
  Q_OBJECT

 public:
  explicit TfmInstitutionSearch(QWidget* parent = nullptr);

  QLabel* laVKey = FilterLabel(0);
  TEnhEdit* edVKey = FilterEdit(0);
};
