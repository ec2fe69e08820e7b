#pragma once
// What the other parts of the program use of the accounting interface: the master-data export
// after countries and currencies change, and the registration of the accounting's classes.

#include "accounting/uExportBase.h"

namespace qdl {

// Registers the export-data classes (TLandKodeExportData, TWaehrungExportData,
// TKundeExportData) by name, the Quarn writer in the export's worker slot, the
// Quarn record classes in the record-class registry (the keyed ones with their look-up windows,
// TKundenadressen and TTexte as plain records) and the look-up windows in the form registry.
void registerAccountingClasses();

}  // namespace qdl
