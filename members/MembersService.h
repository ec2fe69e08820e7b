#pragma once
// What the other parts of the program use of the membership area: the membership record with
// its persons and dues, the routines other areas call (whether a person's fee is paid, whether
// a person is an active member, the dues of a year, the keys chosen in a grid), the area's tables
// for the database structure, and the one call by which the program's start registers the area.

#include "members/DuesLedgerLink.h"
#include "members/GridSelection.h"
#include "members/fJahreswechsel.h"
#include "members/rDruckSpende_Statistik.h"
#include "members/uMitgliedschaft.h"
#include "members/uSpende.h"
#include "members/uVerwandschaftsgrad.h"

class TSchemaRegistry;

namespace qdl {

// The area's tables in their final and oldest forms, the work of data steps 4 to 6 and the
// structure steps that make the membership and donation numbers unique.
void registerMembersSchema(TSchemaRegistry& registry);

// The area's tables (into the program's schema registry), record classes and windows; the
// program's start calls it once, after the address area.
void registerMembersArea();

}  // namespace qdl
