#include "shell/uWindowServices.h"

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
}

}  // namespace qdl
