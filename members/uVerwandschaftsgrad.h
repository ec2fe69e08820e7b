#pragma once
// Relationship degrees: how a person of a family membership is related to its main person, with
// a description in the five data languages. The membership window offers them per person.

#include "framework/data/uBaseStore.h"
#include "framework/data/uBaseVKey.h"

class TSchemaRegistry;

class TVerwandschaftsgrad : public TBaseVKey {
  QDL_RECORD_CLASS(TVerwandschaftsgrad)
 public:
  using TBaseVKey::TBaseVKey;

  QString BESCHREIBUNG_1;
  QString BESCHREIBUNG_2;
  QString BESCHREIBUNG_3;
  QString BESCHREIBUNG_4;
  QString BESCHREIBUNG_5;

  // Index 1 to 5.
  QString& Beschreibung(int index);

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
};

// Its XML names the descriptions "BESCHREIBUNG[1]" to "BESCHREIBUNG[5]".
using TVerwandschaftsgradStore = TBaseStore;

namespace qdl {
// The table Verwandschaftsgrad as structure step 10 makes it (final form only).
void registerVerwandschaftsgradSchema(TSchemaRegistry& registry);
}  // namespace qdl
