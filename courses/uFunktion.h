#pragma once
// Helper roles: the role a helper takes in a course or a sports event, with a description in
// the five data languages and the mark of the horse-keeper role.

#include "framework/data/CatalogueRecord.h"
#include "framework/data/uBaseStore.h"

class TSchemaRegistry;

class TFunktion : public qdl::CatalogueRecord {
  QDL_RECORD_CLASS(TFunktion)
 public:
  using CatalogueRecord::CatalogueRecord;

  // 1 for the horse-keeper role ("Pferdewart"), else 0.
  int PFERDEWART = 0;

  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
};

namespace qdl {
// Table Funktion, final and oldest form (the horse-keeper mark came with step 9).
void registerFunktionSchema(TSchemaRegistry& registry);
}  // namespace qdl
