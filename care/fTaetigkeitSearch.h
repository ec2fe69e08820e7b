#pragma once
// The list of activity types, filtered by their key.

#include "framework/ui/CatalogueSearch.h"

class TfmTaetigkeitSearch : public qdl::CatalogueSearch {
  Q_OBJECT

 public:
  explicit TfmTaetigkeitSearch(QWidget* parent = nullptr);
};
