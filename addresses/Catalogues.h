#pragma once
// The address area's catalogues (properties, professions, postal places with their streets,
// districts): their tables, record classes and windows.

class TSchemaRegistry;

namespace qdl {

// Eigenschaft, Beruf, Plz_ort, Plz_ort_strasse and Bezirk, and the filling of the professions.
void registerCatalogueSchema(TSchemaRegistry& registry);
// The record classes (found by class name by the main window) and their search and edit windows.
void registerCatalogueClasses();

}  // namespace qdl
