#pragma once
// Points the grid control at the settings file's grid-layout list, so that grids saving or loading
// with a null list use Setting.Ini's [GridLayouts] while the settings files are open.

namespace qdl {

void installGridLayoutSettings();

}  // namespace qdl
