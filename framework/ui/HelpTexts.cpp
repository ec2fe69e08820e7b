#include "framework/ui/HelpTexts.h"

#include "framework/data/uProgrammhilfe.h"
#include "framework/data/uUserCan.h"
#include "framework/ui/fBase.h"

namespace qdl {

void showHelpText(const QString& formName, const QString& componentName,
                  db::Connection* connection) {
  auto hilfe = createRecord<TProgrammhilfe>(connection);
  if (hilfe->FindHelp(formName, componentName)) {
    // Without the change right ShowEditForm opens it for viewing.
    hilfe->ShowEditForm(TEditMode::emChange, true);
    return;
  }
  hilfe->Reset();
  hilfe->Form = formName;
  hilfe->Component = componentName;
  const TUserCan* rights = hilfe->GetUserCan();
  if (rights && !(rights->CanNew && rights->CanChange)) {
    // Shown as it is, unsaved: the object holds the row, so the editor must not read it again.
    hilfe->ModalEdit = true;
    hilfe->ShowEditForm(TEditMode::emView, true);
    return;
  }
  hilfe->SetModified(true);
  if (hilfe->WriteData() != TBaseResult::bcOK) return;
  hilfe->ShowEditForm(TEditMode::emChange, true);
}

void installHelpTexts() {
  setHelpLookup([](const QString& formName, const QString& componentName) {
    showHelpText(formName, componentName);
  });
}

}  // namespace qdl
