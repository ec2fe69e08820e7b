#pragma once
// What the other parts of the program use of the personnel area: its tables for the database
// structure and the one call by which the program's start registers the area.

// The five catalogues (note kinds with their cache for reports) and the employees with their
// notes and contracts; the view joins each contract with its employee, address and catalogues.
#include "personnel/uPersonal.h"
#include "personnel/uPersonalKataloge.h"
#include "personnel/uPersonal_vertragView.h"

class TSchemaRegistry;
class QString;

namespace qdl {

// The contract documents of the contracts a condition (without "where") selects, in a modal
// window that logs each contract and offers to print what it made.
void RunContractGeneration(const QString& whereClause);

// The area's tables in their final form (they came with the structure steps).
void registerPersonnelSchema(TSchemaRegistry& registry);

// The area's tables (into the program's schema registry), record classes and windows; the
// program's start calls it once, after the care area.
void registerPersonnelArea();

}  // namespace qdl
