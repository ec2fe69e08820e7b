#pragma once
// The mail merge of the address area: its catalogues (documents, data sources, groups) with
// their tables, record classes and windows.

class TSchemaRegistry;

namespace qdl {

// Seriendruck_gruppe, Seriendruck_definition and Seriendruck.
void registerMailMergeSchema(TSchemaRegistry& registry);
// The record classes and their search lists and edit windows.
void registerMailMergeClasses();

}  // namespace qdl
