#pragma once
// The search lists of countries and currencies: key and first name, filtered by the key.

#include "framework/ui/CatalogueSearch.h"

class TfmLandSearch : public qdl::CatalogueSearch {
  Q_OBJECT

 public:
  explicit TfmLandSearch(QWidget* parent = nullptr);

  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;

  TEnhEdit* edVkey;
};

class TfmWaehrungSearch : public qdl::CatalogueSearch {
  Q_OBJECT

 public:
  explicit TfmWaehrungSearch(QWidget* parent = nullptr);

  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;

  TEnhEdit* edVkey;
};
