/*
 * Fills the form registry with pairs of a window's class name and a function for that class. Only
 * the address of createForm is passed, so registering builds no window.
 */
#include "framework/ui/FrameworkTableForms.h"

#include "framework/ui/fProgrammhilfeEdit.h"
#include "framework/ui/fProgrammhilfeSearch.h"
#include "framework/ui/fSpracheEdit.h"
#include "framework/ui/fSpracheSearch.h"
#include "framework/ui/fVorbelegungEdit.h"
#include "framework/ui/fVorbelegungSearch.h"
#include "framework/ui/uFormClasses.h"

namespace qdl {

void registerFrameworkTableForms() {
  FormRegistry& registry = FormRegistry::Instance();
  // The string must match the class name exactly as written, since the windows are opened by that
  // name.
  registry.Register(QStringLiteral("TfmSpracheSearch"), &createForm<TfmSpracheSearch>);
  registry.Register(QStringLiteral("TfmSpracheEdit"), &createForm<TfmSpracheEdit>);
  registry.Register(QStringLiteral("TfmProgrammhilfeSearch"), &createForm<TfmProgrammhilfeSearch>);
  registry.Register(QStringLiteral("TfmProgrammhilfeEdit"), &createForm<TfmProgrammhilfeEdit>);
  registry.Register(QStringLiteral("TfmVorbelegungSearch"), &createForm<TfmVorbelegungSearch>);
  registry.Register(QStringLiteral("TfmVorbelegungEdit"), &createForm<TfmVorbelegungEdit>);
}

}  // namespace qdl
