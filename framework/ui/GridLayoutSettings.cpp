/*
 * Gives the grid a callback, so the list is fetched at each call.
 */
#include "framework/ui/GridLayoutSettings.h"

#include "framework/config/uIniFiles.h"
#include "platform/grid/GridLayout.h"

namespace qdl {

void installGridLayoutSettings() {
  grid::setLayoutSettingsList([] { return GetGridLayoutList(); });
}

}  // namespace qdl
