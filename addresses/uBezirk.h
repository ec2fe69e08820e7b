#pragma once
// Districts: the association's local groups. Every membership belongs to one, an address may
// name one; a district keeps the Quarn revenue account on which paid dues are credited.

#include "framework/data/uBaseBuffer.h"
#include "framework/data/uBaseStore.h"
#include "framework/data/uBaseVKey.h"

class TSchemaRegistry;

class TBezirk : public TBaseVKey {
  QDL_RECORD_CLASS(TBezirk)
 public:
  using TBaseVKey::TBaseVKey;

  // Key (kontoid) of the Quarn revenue account; empty is stored as NULL.
  QString KONTEN_ID_ERLOESQUARN;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
};

using TBezirkStore = TBaseStore;

// Districts by ID for lists.
class TBezirkBuffer : public qdl::BufferOf<TBezirk> {
 public:
  using BufferOf::BufferOf;
  // The district found or added last.
  const TBezirkStore* GetStore() const { return Current(); }
};

namespace qdl {
// The table Bezirk, final and oldest form (before the revenue account).
void registerBezirkSchema(TSchemaRegistry& registry);
}  // namespace qdl
