#pragma once
// The data steps that rewrite addresses through their record class, so that each save derives
// the columns later structure steps added (the property and function texts, the display name,
// the due dates of the certificates).

#include <QtCore/QString>

class TDBStrukturUpdateBase;
class TSchemaRegistry;

namespace qdl {

// 2: saves every address that has a volunteer function or a property (their texts).
void fillAddressTexts(TDBStrukturUpdateBase& engine);
// 3: addresses without a display name get their house number from the end of the street
// (where it is a number and none is set) and are saved, which fills the name.
void fillHouseNumbers(TDBStrukturUpdateBase& engine);
// 7: saves every address (the due dates of its certificates).
void fillDueDates(TDBStrukturUpdateBase& engine);

// Registers the three as the work of data steps 2, 3 and 7.
void registerAddressDataSteps(TSchemaRegistry& registry);

}  // namespace qdl
