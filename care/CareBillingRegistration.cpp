/*
 * Creates the care reports and the overview window behind their base types, so callers need no
 * concrete class. The caller owns a report through its unique_ptr; the overview comes as a plain
 * pointer without a parent.
 */
#include "care/CareBillingRegistration.h"

#include "care/fBetreuungUebersicht.h"
#include "care/rDruckAbrechnung_Betreuung.h"
#include "care/rDruckBetreuung_Karteikarte.h"
#include "care/rDruckHonorarnote_Betreuung.h"

namespace qdl {

std::unique_ptr<TfmBaseReportStart> createDruckHonorarnote_Betreuung() {
  return std::make_unique<TrptDruckHonorarnote_Betreuung>();
}

std::unique_ptr<TfmBaseReportStart> createDruckAbrechnung_Betreuung() {
  return std::make_unique<TrptDruckAbrechnung_Betreuung>();
}

std::unique_ptr<TfmBaseReportStart> createDruckBetreuung_Karteikarte() {
  return std::make_unique<TrptDruckBetreuung_Karteikarte>();
}

QWidget* createBetreuungUebersicht() { return new TfmBetreuungUebersicht; }

}  // namespace qdl
