/*
 * Makes the membership area known to the rest of the program by filling three registries: the
 * schema, the record classes and the forms. registerMembersArea is the entry point and does all
 * three in that order, while registerMembersSchema can also be called alone with a registry of the
 * caller's choice. Nothing is opened or shown here; the forms are entered as factory functions to
 * be called later.
 */
#include "members/MembersService.h"

#include "framework/data/uClassCollector.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/uFormClasses.h"
#include "members/MembersDataSteps.h"
#include "members/fMitgliedschaftEdit.h"
#include "members/fMitgliedschaftSearch.h"
#include "members/fFaelligkeitSearch.h"
#include "members/fMitgliedschaftUebersicht.h"
#include "members/fVerwandschaftsgradEdit.h"
#include "members/fSpendeEdit.h"
#include "members/fSpendeSearch.h"
#include "members/fVerwandschaftsgradSearch.h"
#include "members/uSpende.h"

namespace qdl {

// The relationship degrees come first: the persons of a membership refer to them.
void registerMembersSchema(TSchemaRegistry& registry) {
  registerVerwandschaftsgradSchema(registry);
  registerMitgliedschaftSchema(registry);
  // Adds the work on existing memberships after the membership schema itself has been registered.
  registerMembersDataSteps(registry);
  registerSpendeSchema(registry);
}

void registerMembersArea() {
  registerMembersSchema(schemaRegistry());
  RecordClassRegistry& records = RecordClassRegistry::Instance();
  records.Register(RecordClass::Of<TVerwandschaftsgrad>());
  records.Register(RecordClass::Of<TMitgliedschaft>());
  records.Register(RecordClass::Of<TSpende>());

  // Each form is entered under its class name as text, so renaming a class means changing the
  // string too; the compiler does not check that the two agree.
  FormRegistry& forms = FormRegistry::Instance();
  forms.Register(QStringLiteral("TfmVerwandschaftsgradSearch"),
                 &createForm<TfmVerwandschaftsgradSearch>);
  forms.Register(QStringLiteral("TfmVerwandschaftsgradEdit"),
                 &createForm<TfmVerwandschaftsgradEdit>);
  forms.Register(QStringLiteral("TfmMitgliedschaftEdit"), &createForm<TfmMitgliedschaftEdit>);
  forms.Register(QStringLiteral("TfmMitgliedschaftSearch"), &createForm<TfmMitgliedschaftSearch>);
  forms.Register(QStringLiteral("TfmSpendeSearch"), &createForm<TfmSpendeSearch>);
  forms.Register(QStringLiteral("TfmSpendeEdit"), &createForm<TfmSpendeEdit>);
  forms.Register(QStringLiteral("TfmMitgliedschaftUebersicht"),
                 &createForm<TfmMitgliedschaftUebersicht>);
  // The posting this window uses is a static member set by installDuesPosting, so it can be
  // installed without an instance of the form.
  forms.Register(QStringLiteral("TfmFaelligkeitSearch"), &createForm<TfmFaelligkeitSearch>);
}

}  // namespace qdl
