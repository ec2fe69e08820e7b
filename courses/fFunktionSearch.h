#pragma once
// The list of helper roles, filtered by their key.

#include "framework/ui/CatalogueSearch.h"

class TfmFunktionSearch : public qdl::CatalogueSearch {
  Q_OBJECT

 public:
  explicit TfmFunktionSearch(QWidget* parent = nullptr);
};
