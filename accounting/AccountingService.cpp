#include "accounting/AccountingService.h"

#include "accounting/uAdressen.h"
#include "accounting/uBuchungsschablonen.h"
#include "accounting/uExportData.h"
#include "accounting/uKlassifizierungen.h"
#include "accounting/uKonten.h"
#include "accounting/uKontenKontennummern.h"
#include "accounting/uKunden.h"
#include "accounting/uKundenadressen.h"
#include "accounting/uTexte.h"
#include "accounting/uWaehrungen.h"
#include "framework/data/uClassCollector.h"

namespace qdl {

void registerAccountingClasses() {
  registerExportDataClass(TLandKodeExportData::StaticClassName(),
                          [] { return std::make_unique<TLandKodeExportData>(); });
  registerExportDataClass(TWaehrungExportData::StaticClassName(),
                          [] { return std::make_unique<TWaehrungExportData>(); });
  RecordClassRegistry& records = RecordClassRegistry::Instance();
  records.Register(RecordClass::Of<TKunden>());
  records.Register(RecordClass::Of<TAdressen>());
  records.Register(RecordClass::Of<TKonten>());
  records.Register(RecordClass::Of<TKontenKontennummern>());
  records.Register(RecordClass::Of<TWaehrungen>());
  records.Register(RecordClass::Of<TBuchungsschablonen>());
  records.Register(RecordClass::Of<TKlassifizierungen>());
  // Plain records: the address window makes its history rows by name (CreateRecord).
  records.RegisterPlain(TKundenadressen::StaticClassName(), [](db::Connection* connection) {
    return std::unique_ptr<TBase>(qdl::createRecord<TKundenadressen>(connection));
  });
  records.RegisterPlain(TTexte::StaticClassName(), [](db::Connection* connection) {
    return std::unique_ptr<TBase>(qdl::createRecord<TTexte>(connection));
  });
}

}  // namespace qdl
