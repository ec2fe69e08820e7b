#pragma once
// What the other parts of the program use of the courses area: the course types, centres and
// helper roles, the courses with their helpers and participants, the view of a participant's
// courses (for the address activity overview), the attendances with their helpers and the
// view of the helper attendances, the sports events with their rows and the view of an
// athlete's events, the area's tables for the database structure,
// and the one call by which the program's start registers the area.

#include "courses/uFunktion.h"
#include "courses/uKurs.h"
#include "courses/uKursTeilnehmerView.h"
#include "courses/uKurs_Teilnehmer_Anwesend.h"
#include "courses/uKurs_TeilnehmerVkey.h"
#include "courses/uKurs_betreuer_anwesendView.h"
#include "courses/uKursart.h"
#include "courses/uSport.h"
#include "courses/uSportTeilnehmerView.h"
#include "courses/uZentrum.h"

// The course reports' dialogs for the main window.
#include "courses/CourseReportsRegistration.h"

#include <memory>

class QWidget;
class TSchemaRegistry;
class TfmBaseReportStart;

namespace qdl {

// The area's tables in their final and oldest forms, and its structure step.
void registerCoursesSchema(TSchemaRegistry& registry);

// The area's tables (into the program's schema registry) and record classes; the program's
// start calls it once, after the care area.
void registerCoursesArea();

// The attendance entry dialog, for the main window's menu.
QWidget* createKurs_Teilnehmer_Anwesend();
// The sports events' windows (search and edit forms), registered by registerCoursesArea.
void registerSportForms();
// The sports fee note and participation report of the main menu.
std::unique_ptr<TfmBaseReportStart> createDruckHonorarnote_Sport();
std::unique_ptr<TfmBaseReportStart> createDruckAbrechnung_Sport();

// The main window's course and sports overviews, each created anew by its action.
QWidget* createKurs_BetreuerUebersicht();
QWidget* createKurs_TeilnehmerUebersicht();
QWidget* createSport_TeilnehmerUebersicht();
QWidget* createSport_BetreuerUebersicht();

}  // namespace qdl
