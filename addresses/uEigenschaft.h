#pragma once
// Properties: free tags the office gives addresses (through the address's property list).
// Search and overview lists filter addresses by them; an inactive property is no longer offered.

#include "framework/data/CatalogueRecord.h"
#include "framework/data/uBaseStore.h"

class TSchemaRegistry;

class TEigenschaft : public qdl::CatalogueRecord {
  QDL_RECORD_CLASS(TEigenschaft)
 public:
  using CatalogueRecord::CatalogueRecord;

  bool IS_INAKTIV = false;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
};

namespace qdl {
// The table Eigenschaft, final and oldest form (before the inactive flag).
void registerEigenschaftSchema(TSchemaRegistry& registry);
}  // namespace qdl
