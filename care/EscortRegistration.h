#pragma once
// The escort service's part of the care area's registration: institutions, escort records with
// their positions, their numbering step, record classes and windows.

#include <memory>

class QWidget;
class TSchemaRegistry;
class TfmBaseReportStart;

namespace qdl {

// Institution (before the escort table, which refers to it), Begleitdienst and its positions,
// and the structure step that makes the escort numbers unique.
void registerEscortSchema(TSchemaRegistry& registry);

// The record classes and windows of institutions and the escort service.
void registerEscortClasses();

// The main window's escort overview ("Übersicht Honorarnote (Begleitdienst)"), created anew by
// its action, and the fee note dialog ("Honorarnote für Begleitdienst").
QWidget* createBegleitdienstUebersicht();
std::unique_ptr<TfmBaseReportStart> createDruckHonorarnote_Begleitdienst();

}  // namespace qdl
