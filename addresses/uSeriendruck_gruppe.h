#pragma once
// Groups of mail-merge documents: a name under which the run dialog lists documents together.

#include "framework/data/uBaseStore.h"
#include "framework/data/uBaseVKey.h"

class TSchemaRegistry;

class TSeriendruck_gruppe : public TBaseVKey {
  QDL_RECORD_CLASS(TSeriendruck_gruppe)
 public:
  using TBaseVKey::TBaseVKey;

 protected:
  void InitSettings() override;
};

namespace qdl {
// The table Seriendruck_gruppe (no structure step changed it: final and oldest form alike).
void registerSeriendruck_gruppeSchema(TSchemaRegistry& registry);
}  // namespace qdl
