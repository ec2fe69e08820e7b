#pragma once
// Helper roles: the role a helper takes in a course or a sports event, with a description in
// the five data languages and the mark of the horse-keeper role.

#include "framework/data/uBaseStore.h"
#include "framework/data/uBaseVKey.h"

class TSchemaRegistry;

class TFunktion : public TBaseVKey {
  QDL_RECORD_CLASS(TFunktion)
 public:
  using TBaseVKey::TBaseVKey;

  // Language 1 to 5; an empty text is stored empty, not NULL.
  QString BESCHREIBUNG_1;
  QString BESCHREIBUNG_2;
  QString BESCHREIBUNG_3;
  QString BESCHREIBUNG_4;
  QString BESCHREIBUNG_5;
  // 1 for the horse-keeper role ("Pferdewart"), else 0.
  int PFERDEWART = 0;

  // Index 1 to 5.
  QString& Beschreibung(int index);
  const QString& Beschreibung(int index) const;

  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
};

// Its XML names the descriptions "BESCHREIBUNG[1]" to "BESCHREIBUNG[5]".
using TFunktionStore = TBaseStore;

namespace qdl {
// Table Funktion, final and oldest form (the horse-keeper mark came with step 9).
void registerFunktionSchema(TSchemaRegistry& registry);
}  // namespace qdl
