#include "shell/uWindowServices.h"

#include "base/uComponentTexts.h"
#include "framework/ui/GridLayoutSettings.h"
#include "framework/ui/ScreenFit.h"
#include "framework/ui/fBase.h"
#include "framework/ui/fProgress.h"
#include "framework/ui/uMessageDialogService.h"

namespace qdl {

void installWindowServices() {
  installQtDialogServices();
  installProgressWindows();
  installQtScreenLayout();
  installScreenFit();
  installGridLayoutSettings();
  // The questions before the login (the database choice, the login's own) speak German: Qt's
  // translation is loaded by its name, whatever locale the system has.
  SetComponentTextsGerman();
}

}  // namespace qdl
