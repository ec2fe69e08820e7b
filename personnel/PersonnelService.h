#pragma once
// What the other parts of the program use of the personnel area: its tables for the database
// structure and the one call by which the program's start registers the area.

class TSchemaRegistry;

namespace qdl {

// The area's tables in their final form (they came with the structure steps).
void registerPersonnelSchema(TSchemaRegistry& registry);

// The area's tables (into the program's schema registry), record classes and windows; the
// program's start calls it once, after the care area.
void registerPersonnelArea();

}  // namespace qdl
