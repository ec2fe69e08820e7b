/*
 * Gives the form registry a factory whose forms have already run FormCreate when returned.
 */
#include "framework/ui/SearchForms.h"

#include "framework/ui/fBaseSearch.h"

namespace qdl {

void registerSearchForms() {
  FormRegistry::Instance().Register(QStringLiteral("TfmBaseSearch"), []() -> BaseForm* {
    auto* form = new TfmBaseSearch;
    form->FormCreate();
    return form;
  });
}

}  // namespace qdl
