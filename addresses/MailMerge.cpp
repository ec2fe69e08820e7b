/*
 * Enters the mail merge's groups, data sources and documents in the program's registries, along
 * with the SMS log's table. Tables go to the registry passed in, record classes and windows to the
 * global ones.
 */
#include "addresses/MailMerge.h"

#include "addresses/fSeriendruckEdit.h"
#include "addresses/fSeriendruckSearch.h"
#include "addresses/fSeriendruck_definitionEdit.h"
#include "addresses/fSeriendruck_definitionSearch.h"
#include "addresses/fSeriendruck_gruppeEdit.h"
#include "addresses/fSeriendruck_gruppeSearch.h"
#include "addresses/uSendsms.h"
#include "addresses/uSeriendruck.h"
#include "addresses/uSeriendruck_definition.h"
#include "addresses/uSeriendruck_gruppe.h"
#include "framework/data/uClassCollector.h"
#include "framework/ui/uFormClasses.h"

namespace qdl {

// Documents come after the data sources, which they refer to through SERIENDRUCK_DEFINITION_ID.
void registerMailMergeSchema(TSchemaRegistry& registry) {
  registerSeriendruck_gruppeSchema(registry);
  registerSeriendruck_definitionSchema(registry);
  registerSeriendruckSchema(registry);
  registerSendsmsSchema(registry);
}

// Covers three of the four tables: the SMS log gets neither a record class nor windows here. As
// with the catalogues, each window is entered under its class name as text, paired by hand with
// the function that creates it.
void registerMailMergeClasses() {
  RecordClassRegistry& records = RecordClassRegistry::Instance();
  records.Register(RecordClass::Of<TSeriendruck_gruppe>());
  records.Register(RecordClass::Of<TSeriendruck_definition>());
  records.Register(RecordClass::Of<TSeriendruck>());

  FormRegistry& forms = FormRegistry::Instance();
  forms.Register(QStringLiteral("TfmSeriendruck_gruppeSearch"),
                 &createForm<TfmSeriendruck_gruppeSearch>);
  forms.Register(QStringLiteral("TfmSeriendruck_gruppeEdit"),
                 &createForm<TfmSeriendruck_gruppeEdit>);
  forms.Register(QStringLiteral("TfmSeriendruck_definitionSearch"),
                 &createForm<TfmSeriendruck_definitionSearch>);
  forms.Register(QStringLiteral("TfmSeriendruck_definitionEdit"),
                 &createForm<TfmSeriendruck_definitionEdit>);
  forms.Register(QStringLiteral("TfmSeriendruckSearch"), &createForm<TfmSeriendruckSearch>);
  forms.Register(QStringLiteral("TfmSeriendruckEdit"), &createForm<TfmSeriendruckEdit>);
}

}  // namespace qdl
