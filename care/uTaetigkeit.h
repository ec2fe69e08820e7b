#pragma once
// Activity types of the mobile care service: a short key, a description in the five data
// languages, the colour the planning board draws them in and the worker's hourly wages on
// working days and at weekends.

#include "framework/data/uBaseBuffer.h"
#include "framework/data/uBaseStore.h"
#include "framework/data/uBaseVKey.h"

class TSchemaRegistry;

class TTaetigkeit : public TBaseVKey {
  QDL_RECORD_CLASS(TTaetigkeit)
 public:
  using TBaseVKey::TBaseVKey;

  QString BESCHREIBUNG_1;
  QString BESCHREIBUNG_2;
  QString BESCHREIBUNG_3;
  QString BESCHREIBUNG_4;
  QString BESCHREIBUNG_5;
  // A Windows colour value (red in the low byte, 0x00BBGGRR); 0 when never chosen.
  int FARBE = 0;
  double LOHN = 0;
  double LOHN_WOCHENENDE = 0;

  // Index 1 to 5.
  QString& Beschreibung(int index);
  const QString& Beschreibung(int index) const;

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
