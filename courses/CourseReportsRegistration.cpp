#include "courses/CourseReportsRegistration.h"

#include "courses/rDruckAbrechnung_Kurs.h"
#include "courses/rDruckHonorarnote_Kurs.h"
#include "courses/rDruckKursstatistik.h"

namespace qdl {

std::unique_ptr<TfmBaseReportStart> createDruckAbrechnung_Kurs() {
  return std::make_unique<TrptDruckAbrechnung_Kurs>();
}

std::unique_ptr<TfmBaseReportStart> createDruckHonorarnote_Kurs() {
  return std::make_unique<TrptDruckHonorarnote_Kurs>();
}

std::unique_ptr<TfmBaseReportStart> createDruckKursstatistik() {
  return std::make_unique<TrptDruckKursstatistik>();
}

}  // namespace qdl
