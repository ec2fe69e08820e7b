#pragma once
// What the other parts of the program use of the accounting interface: the master-data export
// after countries and currencies change, the posting of paid dues, and the registration of the
// accounting's classes and table.

#include "accounting/uBuchungMitgliedsbeitraege.h"
#include "accounting/uExportBase.h"
#include "accounting/uOffeneVerbuchungen.h"

namespace qdl {

// Registers the export-data classes (TLandKodeExportData, TWaehrungExportData) by name, the
// Quarn record classes in the record-class registry (the keyed ones with their look-up windows,
// TKundenadressen, TTexte and TJournalbewegungen as plain records) and the look-up windows in the form registry.
void registerAccountingClasses();

}  // namespace qdl
