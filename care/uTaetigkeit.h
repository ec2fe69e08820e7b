#pragma once
// Activity types of the mobile care service: a short key, a description in the five data
// languages, the colour the planning board draws them in and the worker's hourly wages on
// working days and at weekends.

#include "framework/data/CatalogueRecord.h"
#include "framework/data/uBaseBuffer.h"
#include "framework/data/uBaseStore.h"

class TSchemaRegistry;

class TTaetigkeit : public qdl::CatalogueRecord {
  QDL_RECORD_CLASS(TTaetigkeit)
 public:
  using CatalogueRecord::CatalogueRecord;

  // A Windows colour value (red in the low byte, 0x00BBGGRR); 0 when never chosen.
  int FARBE = 0;
  double LOHN = 0;
  double LOHN_WOCHENENDE = 0;

  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
};

// Its XML names the descriptions "BESCHREIBUNG[1]" to "BESCHREIBUNG[5]".
using TTaetigkeitStore = TBaseStore;

// The activity types read so far, by ID or key (for reports).
class TTaetigkeitBuffer : public qdl::BufferOf<TTaetigkeit> {
 public:
  using BufferOf::BufferOf;
  // The snapshot of the activity type found or added by the last lookup.
  const TTaetigkeitStore* GetStore() const { return Current(); }
};

namespace qdl {
// Table Taetigkeit, final and oldest form (the weekend wage came with a structure step).
void registerTaetigkeitSchema(TSchemaRegistry& registry);
}  // namespace qdl
