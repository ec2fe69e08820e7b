/*
 * Enters the four address catalogues in the program's registries: their tables in the schema
 * passed in, their record classes and windows in the two global registries. The two functions are
 * independent of each other, and registerAddressesArea calls the schema one first.
 */
#include "addresses/Catalogues.h"

#include "addresses/fBerufEdit.h"
#include "addresses/fBerufSearch.h"
#include "addresses/fBezirkEdit.h"
#include "addresses/fBezirkSearch.h"
#include "addresses/fEigenschaftEdit.h"
#include "addresses/fEigenschaftSearch.h"
#include "addresses/fPlz_ortEdit.h"
#include "addresses/fPlz_ortSearch.h"
#include "addresses/uBeruf.h"
#include "addresses/uBezirk.h"
#include "addresses/uEigenschaft.h"
#include "addresses/uPlz_ort.h"
#include "framework/data/uClassCollector.h"
#include "framework/ui/uFormClasses.h"

namespace qdl {

void registerCatalogueSchema(TSchemaRegistry& registry) {
  registerEigenschaftSchema(registry);
  registerBerufSchema(registry);
  registerPlz_ortSchema(registry);
  registerBezirkSchema(registry);
}

// Each catalogue needs three entries: its record class, a search window and an edit window. The
// window names are plain text keys the compiler can't compare with the form type beside them, so a
// renamed class needs its string changed by hand.
void registerCatalogueClasses() {
  RecordClassRegistry& records = RecordClassRegistry::Instance();
  records.Register(RecordClass::Of<TEigenschaft>());
  records.Register(RecordClass::Of<TBeruf>());
  records.Register(RecordClass::Of<TBezirk>());
  records.Register(RecordClass::Of<TPlz_ort>());

  FormRegistry& forms = FormRegistry::Instance();
  forms.Register(QStringLiteral("TfmEigenschaftSearch"), &createForm<TfmEigenschaftSearch>);
  forms.Register(QStringLiteral("TfmEigenschaftEdit"), &createForm<TfmEigenschaftEdit>);
  forms.Register(QStringLiteral("TfmBerufSearch"), &createForm<TfmBerufSearch>);
  forms.Register(QStringLiteral("TfmBerufEdit"), &createForm<TfmBerufEdit>);
  forms.Register(QStringLiteral("TfmBezirkSearch"), &createForm<TfmBezirkSearch>);
  forms.Register(QStringLiteral("TfmBezirkEdit"), &createForm<TfmBezirkEdit>);
  forms.Register(QStringLiteral("TfmPlz_ortSearch"), &createForm<TfmPlz_ortSearch>);
  forms.Register(QStringLiteral("TfmPlz_ortEdit"), &createForm<TfmPlz_ortEdit>);
}

}  // namespace qdl
