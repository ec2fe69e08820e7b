#include "accounting/AccountingService.h"

#include "accounting/fBuchungsschablonenSearch.h"
#include "accounting/fKlassifizierungenSearch.h"
#include "accounting/fKontenKontennummernSearch.h"
#include "accounting/fKontenSearch.h"
#include "accounting/fKundenSearch.h"
#include "accounting/fWaehrungenSearch.h"
#include "accounting/uAdressen.h"
#include "accounting/uBuchungsschablonen.h"
#include "accounting/uExportData.h"
#include "accounting/uJournalbewegungen.h"
#include "accounting/uExportWorkerQuarn.h"
#include "accounting/uKlassifizierungen.h"
#include "accounting/uKonten.h"
#include "accounting/uKontenKontennummern.h"
#include "accounting/uKunden.h"
#include "accounting/uKundeExportData.h"
#include "accounting/uKundenadressen.h"
#include "accounting/uTexte.h"
#include "accounting/uWaehrungen.h"
#include "framework/data/uClassCollector.h"
#include "framework/ui/ShellServices.h"
#include "framework/ui/uFormClasses.h"

namespace qdl {

void registerAccountingClasses() {
  registerExportDataClass(TLandKodeExportData::StaticClassName(),
                          [] { return std::make_unique<TLandKodeExportData>(); });
  registerExportDataClass(TWaehrungExportData::StaticClassName(),
                          [] { return std::make_unique<TWaehrungExportData>(); });
  registerExportDataClass(TKundeExportData::StaticClassName(),
                          [] { return std::make_unique<TKundeExportData>(); });
  // The Quarn writer takes the one worker slot.
  ExportWorkerRegistration.Enabled = true;
  ExportWorkerRegistration.WorkerClass = [] {
    return std::unique_ptr<TBaseExportWorker>(std::make_unique<TExportWorkerQuarn>());
  };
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
  // The dues overview reads a posted due's booking number from the journal by name.
  records.RegisterPlain(TJournalbewegungen::StaticClassName(), [](db::Connection* connection) {
    return std::unique_ptr<TBase>(qdl::createRecord<TJournalbewegungen>(connection));
  });
  FormRegistry& forms = FormRegistry::Instance();
  forms.Register(QStringLiteral("TfmKundenSearch"), &createForm<TfmKundenSearch>);
  forms.Register(QStringLiteral("TfmKontenSearch"), &createForm<TfmKontenSearch>);
  forms.Register(QStringLiteral("TfmKontenKontennummernSearch"),
                 &createForm<TfmKontenKontennummernSearch>);
  forms.Register(QStringLiteral("TfmWaehrungenSearch"), &createForm<TfmWaehrungenSearch>);
  forms.Register(QStringLiteral("TfmBuchungsschablonenSearch"),
                 &createForm<TfmBuchungsschablonenSearch>);
  forms.Register(QStringLiteral("TfmKlassifizierungenSearch"),
                 &createForm<TfmKlassifizierungenSearch>);
}

std::unique_ptr<TBaseVKey> createAccountNumberLookup() {
  const QuarnLink quarn = shellServices().Quarn();
  if (!quarn.QuarnConnected || !quarn.SQLConnectionQuarn) return nullptr;
  const RecordClass* accounts =
      RecordClassRegistry::Instance().Find(QStringLiteral("TKontenKontennummern"));
  if (!accounts) return nullptr;
  std::unique_ptr<TBaseVKey> lookup = accounts->create(quarn.SQLConnectionQuarn);
  // Its rows are found by their text key.
  if (!dynamic_cast<TBaseVKeyAlpha*>(lookup.get())) return nullptr;
  lookup->SetSkipDetails(true);
  return lookup;
}

}  // namespace qdl
