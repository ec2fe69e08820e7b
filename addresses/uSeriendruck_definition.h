#pragma once
// Data sources of mail merges: a name and the SELECT whose rows fill the merge fields.

#include "framework/data/uBaseStore.h"
#include "framework/data/uBaseVKey.h"

class TSchemaRegistry;

class TSeriendruck_definition : public TBaseVKey {
  QDL_RECORD_CLASS(TSeriendruck_definition)
 public:
  using TBaseVKey::TBaseVKey;

  // Data sources are not deleted by condition.
  TBaseResult DeleteWhere(const QString& condition) override;

  QString SQLTEXT;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
};

namespace qdl {
// The table Seriendruck_definition (final and oldest form alike); a data source that documents
// use is kept from deletion.
void registerSeriendruck_definitionSchema(TSchemaRegistry& registry);
}  // namespace qdl
