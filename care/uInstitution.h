#pragma once
// Institutions served by the escort service: a catalogue that holds only the institution's name
// as its text key. An escort record names one of them.

#include "framework/data/uBaseStore.h"
#include "framework/data/uBaseVKey.h"

class TSchemaRegistry;

class TInstitution : public TBaseVKey {
  QDL_RECORD_CLASS(TInstitution)
 public:
  using TBaseVKey::TBaseVKey;

 protected:
  void InitSettings() override;
};

namespace qdl {
// The table Institution as structure step 45 makes it (final form only).
void registerInstitutionSchema(TSchemaRegistry& registry);
}  // namespace qdl
