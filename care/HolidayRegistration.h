#pragma once
// The holiday turns' part of the care area's registration: their tables, record class and
// windows.

class TSchemaRegistry;

namespace qdl {

// Ferienturnus with its participants and carers.
void registerHolidaySchema(TSchemaRegistry& registry);

// The record class of holiday turns and their windows.
void registerHolidayClasses();

}  // namespace qdl
