#pragma once
// Mail-merge documents: a name, the data source whose rows fill it, an optional group and the
// file name of its Word document in the shared mail-merge folder.

#include "framework/data/uBaseStore.h"
#include "framework/data/uBaseVKey.h"

class TSchemaRegistry;

class TSeriendruck : public TBaseVKey {
  QDL_RECORD_CLASS(TSeriendruck)
 public:
  using TBaseVKey::TBaseVKey;

  int SERIENDRUCK_DEFINITION_ID = 0;
  // 0 when the document is in no group (0 is stored, not NULL).
  int SERIENDRUCK_GRUPPE_ID = 0;
  // File name of the document inside the mail-merge folder.
  QString SERIENDRUCK;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
};

namespace qdl {
// The table Seriendruck (final and oldest form alike).
void registerSeriendruckSchema(TSchemaRegistry& registry);
}  // namespace qdl
