#pragma once
// The list of districts, filtered by their key.

#include "framework/ui/CatalogueSearch.h"

class TfmBezirkSearch : public qdl::CatalogueSearch {
  Q_OBJECT

 public:
  explicit TfmBezirkSearch(QWidget* parent = nullptr);
};
