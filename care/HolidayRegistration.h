#pragma once
// The holiday turns' part of the care area's registration: their tables, record class and
// windows.

class QWidget;
class TSchemaRegistry;

namespace qdl {

// Ferienturnus with its participants and carers.
void registerHolidaySchema(TSchemaRegistry& registry);

// The record class of holiday turns and their windows.
void registerHolidayClasses();

// The main window's two overviews, each created anew by its action.
QWidget* createFerienturnus_TeilnehmerUebersicht();
QWidget* createFerienturnus_BetreuerUebersicht();

}  // namespace qdl
