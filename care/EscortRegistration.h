#pragma once
// The escort service's part of the care area's registration: institutions, escort records with
// their positions, their numbering step, record classes and windows.

class TSchemaRegistry;

namespace qdl {

// Institution (before the escort table, which refers to it), Begleitdienst and its positions,
// and the structure step that makes the escort numbers unique.
void registerEscortSchema(TSchemaRegistry& registry);

// The record classes and windows of institutions and the escort service.
void registerEscortClasses();

}  // namespace qdl
