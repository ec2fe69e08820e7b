#pragma once
// The main window's course reports, created anew by their actions: the participants' bill
// ("Abrechnung Kurs (Teilnehmer)"), the helpers' fee note ("Honorarnote Kurs") and the course
// statistics ("Kursstatistik").

#include <memory>

class TfmBaseReportStart;

namespace qdl {

std::unique_ptr<TfmBaseReportStart> createDruckAbrechnung_Kurs();
std::unique_ptr<TfmBaseReportStart> createDruckHonorarnote_Kurs();
std::unique_ptr<TfmBaseReportStart> createDruckKursstatistik();

}  // namespace qdl
