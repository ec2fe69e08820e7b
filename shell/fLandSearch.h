#pragma once
// The search lists of countries and currencies: key and first name, filtered by the key.

#include "framework/ui/CatalogueSearch.h"

namespace qdl {

// A list of countries or currencies: a preset key of any table fills the key filter, but only
// as a pattern.
class KeyPresetSearch : public CatalogueSearch {
  Q_OBJECT

 public:
  KeyPresetSearch(const CatalogueListDesign& design, QWidget* parent);

  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;

  TEnhEdit* edVkey;
};

}  // namespace qdl

class TfmLandSearch : public qdl::KeyPresetSearch {
  Q_OBJECT

 public:
  explicit TfmLandSearch(QWidget* parent = nullptr);
};

class TfmWaehrungSearch : public qdl::KeyPresetSearch {
  Q_OBJECT

 public:
  explicit TfmWaehrungSearch(QWidget* parent = nullptr);
};
