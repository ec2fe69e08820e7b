#pragma once
// The mail merge of the address area: its catalogues (documents, data sources, groups) with
// their tables, record classes and windows; and the SMS log's table.

class TSchemaRegistry;

namespace qdl {

// Seriendruck_gruppe, Seriendruck_definition and Seriendruck, and the SMS log Sendsms.
void registerMailMergeSchema(TSchemaRegistry& registry);
// The record classes and their search lists and edit windows.
void registerMailMergeClasses();

}  // namespace qdl
