#pragma once
// The list of course types: key and the inactive mark, filtered by key and by state. Opened
// without a preset it shows the active course types only.

#include "framework/ui/CatalogueSearch.h"

class TfmKursartSearch : public qdl::CatalogueSearch {
  Q_OBJECT

 public:
  explicit TfmKursartSearch(QWidget* parent = nullptr);
};
