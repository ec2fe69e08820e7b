#pragma once
// What the other parts of the program use of the accounting interface: the master-data export
// after countries and currencies change, the posting of paid dues, the registration of the
// accounting's classes and table, and the lookup of the numbered accounts.

#include "accounting/uBuchungMitgliedsbeitraege.h"
#include "accounting/uExportBase.h"
#include "accounting/uOffeneVerbuchungen.h"
#include "platform/sql/SqlConnection.h"

#include <functional>
#include <memory>

class TBaseVKey;

namespace qdl {

// Registers the export-data classes (TLandKodeExportData, TWaehrungExportData,
// TKundeExportData) by name, the Quarn writer in the export's worker slot, the
// Quarn record classes in the record-class registry (the keyed ones with their look-up windows,
// TKundenadressen, TTexte and TJournalbewegungen as plain records) and the look-up windows in the form registry.
void registerAccountingClasses();

// Opens the Quarn writer's own connection. The program's connects through the Qt plugin the
// parameters name (Oracle); tests point it at the accounting system's stand-in.
using QuarnWriterConnector =
    std::function<std::unique_ptr<db::Connection>(const db::ConnectionParams& params)>;
QuarnWriterConnector& quarnWriterConnector();

// The lookup of the accounts with a number in the business year (TKontenKontennummern, as the
// registry makes it) on the Quarn connection, read without details; none while that connection
// is not open or the class is not registered.
std::unique_ptr<TBaseVKey> createAccountNumberLookup();

}  // namespace qdl
