#pragma once
// The area's eight tables in their final form: the five catalogues, the employees and their notes
// and contracts. They came with the structure steps, so they have no oldest form.

class TSchemaRegistry;

namespace qdl {
void registerPersonnelTables(TSchemaRegistry& registry);
}  // namespace qdl
