#include "courses/CoursesService.h"
#include "courses/fSportEdit.h"
#include "courses/fSportSearch.h"
#include "courses/rDruckAbrechnung_Sport.h"
#include "courses/rDruckHonorarnote_Sport.h"
#include "framework/ui/uFormClasses.h"

namespace qdl {

void registerSportForms() {
  FormRegistry& forms = FormRegistry::Instance();
  forms.Register(QStringLiteral("TfmSportSearch"), &createForm<TfmSportSearch>);
  forms.Register(QStringLiteral("TfmSportEdit"), &createForm<TfmSportEdit>);
}

std::unique_ptr<TfmBaseReportStart> createDruckHonorarnote_Sport() {
  return std::make_unique<TrptDruckHonorarnote_Sport>();
}

std::unique_ptr<TfmBaseReportStart> createDruckAbrechnung_Sport() {
  return std::make_unique<TrptDruckAbrechnung_Sport>();
}

}  // namespace qdl
