#include "accounting/AccountingService.h"

#include "accounting/uBuchungsschablonen.h"
#include "accounting/uExportData.h"
#include "accounting/uKontenKontennummern.h"
#include "framework/data/uClassCollector.h"

namespace qdl {

void registerAccountingClasses() {
  registerExportDataClass(TLandKodeExportData::StaticClassName(),
                          [] { return std::make_unique<TLandKodeExportData>(); });
  registerExportDataClass(TWaehrungExportData::StaticClassName(),
                          [] { return std::make_unique<TWaehrungExportData>(); });
  RecordClassRegistry& records = RecordClassRegistry::Instance();
  records.Register(RecordClass::Of<TBuchungsschablonen>());
  records.Register(RecordClass::Of<TKontenKontennummern>());
}

}  // namespace qdl
