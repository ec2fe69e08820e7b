#pragma once
// The main window's care billing reports, created anew by their actions: the workers' fee note
// ("Honorarnote für Quendorlast Mobil"), the clients' billing ("Abrechnung Quendorlast Mobil")
// and the index card ("Karteikarte für Quendorlast Mobil"); the service-report overview
// ("Übersicht Quendorlast Mobil").

#include <memory>

class QWidget;
class TfmBaseReportStart;

namespace qdl {

std::unique_ptr<TfmBaseReportStart> createDruckHonorarnote_Betreuung();
std::unique_ptr<TfmBaseReportStart> createDruckAbrechnung_Betreuung();
std::unique_ptr<TfmBaseReportStart> createDruckBetreuung_Karteikarte();
QWidget* createBetreuungUebersicht();

}  // namespace qdl
