#pragma once
// Professions: the entries the address window offers for an address's profession (the address
// keeps the chosen text itself). A new database starts with eight of them.

#include "framework/data/uBaseStore.h"
#include "framework/data/uBaseVKey.h"

#include <QtCore/QStringList>

class TSchemaRegistry;

class TBeruf : public TBaseVKey {
  QDL_RECORD_CLASS(TBeruf)
 public:
  using TBaseVKey::TBaseVKey;

 protected:
  void InitSettings() override;
};

namespace qdl {

// The professions every new database starts with: four groups, named in German.
QStringList initialProfessions();
// Saves the initial professions on the connection; the first failed save ends it with its code.
TBaseResult insertInitialProfessions(db::Connection* connection);

// The table Beruf (a structure step created it) and the filling of the professions: in the data
// step that follows the table, and in a new database once its sequence of keys exists.
void registerBerufSchema(TSchemaRegistry& registry);

}  // namespace qdl
