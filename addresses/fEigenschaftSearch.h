#pragma once
// The list of properties: key, first description and the inactive mark, filtered by key and by
// state. Opened without a preset it shows the active properties only.

#include "framework/ui/CatalogueSearch.h"

class TfmEigenschaftSearch : public qdl::CatalogueSearch {
  Q_OBJECT

 public:
  explicit TfmEigenschaftSearch(QWidget* parent = nullptr);
};
