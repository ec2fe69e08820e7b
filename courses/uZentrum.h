#pragma once
// Centres: the place a course belongs to, with its cost per hour and a free text.

#include "framework/data/uBaseBuffer.h"
#include "framework/data/uBaseStore.h"
#include "framework/data/uBaseVKey.h"

class TSchemaRegistry;

class TZentrum : public TBaseVKey {
  QDL_RECORD_CLASS(TZentrum)
 public:
  using TBaseVKey::TBaseVKey;

  double KOSTEN_PRO_STUNDE = 0;
  QString TEXT;

  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
};

using TZentrumStore = TBaseStore;

// The centres read so far, by ID or key (for reports).
class TZentrumBuffer : public qdl::BufferOf<TZentrum> {
 public:
  using BufferOf::BufferOf;
  // The snapshot of the centre found or added by the last lookup.
  const TZentrumStore* GetStore() const { return Current(); }
};

namespace qdl {
// Table Zentrum as its structure step creates it (it has no older form). Registered before the
// courses: their final form refers to it.
void registerZentrumSchema(TSchemaRegistry& registry);
}  // namespace qdl
