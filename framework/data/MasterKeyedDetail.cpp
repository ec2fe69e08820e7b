/*
 * Copies a master's ID into the member listed for its class name, first match winning; a null
 * master leaves earlier keys in place.
 */
#include "framework/data/MasterKeyedDetail.h"

namespace qdl {

void MasterKeyedDetail::SetMaster(TCustomBase* master) {
  TBaseDetail::SetMaster(master);
  if (!master) return;
  const QString name = master->ClassName();
  for (const MasterKey& key : MasterKeys()) {
    if (name == key.MasterClass) {
      this->*key.Member = master->ID;
      return;
    }
  }
}

void MasterKeyedDetail::InitSettings() {
  TBaseDetail::InitSettings();
  AuditActive = true;
  UseSortKey = false;
}

}  // namespace qdl
