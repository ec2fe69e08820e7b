#pragma once
// The list of relationship degrees, filtered by their key.

#include "framework/ui/CatalogueSearch.h"

class TfmVerwandschaftsgradSearch : public qdl::CatalogueSearch {
  Q_OBJECT

 public:
  explicit TfmVerwandschaftsgradSearch(QWidget* parent = nullptr);
};
