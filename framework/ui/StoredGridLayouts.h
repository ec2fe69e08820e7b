#pragma once
// The search lists' grid layouts kept in the database (table Grid_Layout) instead of the settings
// file: the operator's standard layout is applied when a list opens, nothing is written back when
// it closes, and "Layouts verwalten" opens the layout dialog.

class TSchemaRegistry;

namespace qdl {

// The program calls it at start, once the database is open.
void installStoredGridLayouts();
// The move of the settings file's grid layouts into the table, as the work of data step 0.
void registerGridLayoutSteps(TSchemaRegistry& registry);

}  // namespace qdl
