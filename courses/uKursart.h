#pragma once
// Course types: the kind of a course with the billing rules that participant billing, the
// helper fee note and the course statistics apply to every course of the type.

#include "framework/data/uBaseBuffer.h"
#include "framework/data/uBaseStore.h"
#include "framework/data/uBaseVKey.h"

class TSchemaRegistry;

class TKursart : public TBaseVKey {
  QDL_RECORD_CLASS(TKursart)
 public:
  using TBaseVKey::TBaseVKey;

  // 0 "Nach den Einheiten", 1 "Ende Monat".
  int ABRECHNUNGSART = 0;
  // Units per billing for billing kind 0; 0 for kind 1.
  int EINHEITEN = 0;
  // 0 "begrenzte Einheiten", 1 "unbegrenzte Einheiten".
  int TYP = 0;
  // 0 one unit an hour, 1 one unit a half hour, 2 one unit an attendance.
  int STUNDENFAKTOR = 0;
  // Participant billing charges the insurance premium and marks the addresses.
  bool IS_SET_VERSICH_VERR = false;
  // No longer offered for new courses.
  bool IS_INAKTIV = false;

  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
};

using TKursartStore = TBaseStore;

// The course types read so far, by ID or key (for reports).
class TKursartBuffer : public qdl::BufferOf<TKursart> {
 public:
  using BufferOf::BufferOf;
  // The snapshot of the course type found or added by the last lookup.
  const TKursartStore* GetStore() const { return Current(); }
};

namespace qdl {
// Table Kursart, final and oldest form.
void registerKursartSchema(TSchemaRegistry& registry);
}  // namespace qdl
