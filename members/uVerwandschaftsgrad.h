#pragma once
// Relationship degrees: how a person of a family membership is related to its main person, with
// a description in the five data languages. The membership window offers them per person.

#include "framework/data/CatalogueRecord.h"
#include "framework/data/uBaseStore.h"

class TSchemaRegistry;

class TVerwandschaftsgrad : public qdl::CatalogueRecord {
  QDL_RECORD_CLASS(TVerwandschaftsgrad)
 public:
  using CatalogueRecord::CatalogueRecord;

 protected:
  void InitSettings() override;
};

namespace qdl {
// The table Verwandschaftsgrad as structure step 10 makes it (final form only).
void registerVerwandschaftsgradSchema(TSchemaRegistry& registry);
}  // namespace qdl
