/*
 * Hands the shared FormRegistry one createForm function for each of two window classes, keyed by
 * class name.
 */
#include "framework/ui/uFormClasses.h"

#include "framework/ui/fBaseEdit.h"
#include "framework/ui/fBaseEditMaster.h"

namespace qdl {

void registerBaseForms() {
  FormRegistry& registry = FormRegistry::Instance();
  registry.Register(QStringLiteral("TfmBaseEdit"), createForm<TfmBaseEdit>);
  registry.Register(QStringLiteral("TfmBaseEditMaster"), createForm<TfmBaseEditMaster>);
}

}  // namespace qdl
