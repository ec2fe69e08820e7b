#pragma once
// What the other parts of the program use of the care area: the activity types, the care cases
// with their planned activities, service reports and further services, the area's tables for
// the database structure, and the one call by which the program's start registers the area.

#include "care/uBetreuung.h"
// The two views of the planned activities by client and by worker, for the address activity
// overview.
#include "care/uBetreuungAdresseView.h"
#include "care/uBetreuungMitarbeiterView.h"
#include "care/uTaetigkeit.h"

// The escort service record with its positions (the address activity overview reads it) and
// the institutions it serves.
#include "care/uBegleitdienst.h"
#include "care/uInstitution.h"
// The escort overview and fee note for the main window.
#include "care/EscortRegistration.h"
// The care billing reports for the main window.
#include "care/CareBillingRegistration.h"

// The holiday turns: the course statistics find a turn's key and dates by ID through
// TFerienturnusBuffer; the address activity overview lists an address's turns through the view.
#include "care/uFerienturnus.h"
#include "care/uFerienturnusTeilnehmerView.h"
// The holiday overviews for the main window.
#include "care/HolidayRegistration.h"

class QWidget;
class TSchemaRegistry;

namespace qdl {

// The area's tables in their final and oldest forms.
void registerCareSchema(TSchemaRegistry& registry);

// The area's tables (into the program's schema registry), record classes and windows; the
// program's start calls it once, after the membership area.
void registerCareParts();

// The main window's planning board ("Kalendarische Übersicht Quendorlast Mobil"), created anew by
// its action each time; it frees itself when closed.
QWidget* createBetreuungPlanungsuebersicht();

}  // namespace qdl
