#include "addresses/AddressesService.h"

#include "addresses/AddressDataSteps.h"
#include "addresses/Catalogues.h"
#include "addresses/MailMerge.h"
#include "addresses/fAdresseEdit.h"
#include "addresses/fAdresseSearch.h"
#include "addresses/uAdresse.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/MailMergeHook.h"
#include "framework/ui/uFormClasses.h"

namespace qdl {

// Each unit registers its own tables in a function of its own. The catalogues come first: the
// addresses refer to them.
void registerAddressesSchema(TSchemaRegistry& registry) {
  registerCatalogueSchema(registry);
  registerAdresseSchema(registry);
  registerMailMergeSchema(registry);
  registerAddressDataSteps(registry);
}

void registerAddressesArea() {
  registerAddressesSchema(schemaRegistry());
  registerCatalogueClasses();
  registerMailMergeClasses();
  // The mail merge actions of every list and overview open the dialog of this area.
  setMailMergeHook([](const QString& where) { ShowMailMergeDialog(where, 0, QString()); });
  // The main window's "Adressen" and every address lookup open the address list by the class.
  RecordClassRegistry::Instance().Register(RecordClass::Of<TAdresse>());
  FormRegistry::Instance().Register(QStringLiteral("TfmAdresseSearch"),
                                    &createForm<TfmAdresseSearch>);
  FormRegistry::Instance().Register(QStringLiteral("TfmAdresseEdit"), &createForm<TfmAdresseEdit>);
}

}  // namespace qdl
