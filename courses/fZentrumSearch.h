#pragma once
// The list of centres, filtered by their key.

#include "framework/ui/CatalogueSearch.h"

class TfmZentrumSearch : public qdl::CatalogueSearch {
  Q_OBJECT

 public:
  explicit TfmZentrumSearch(QWidget* parent = nullptr);
};
