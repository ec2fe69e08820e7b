#pragma once
// The services of the program with windows, installed once at its start (main.cpp): Qt's message
// dialogs, the reconnect prompt and the cancellable work window, the progress and wait-message
// windows, the screen's layout and fit, the settings file's grid layouts, and German texts of
// the components and of Qt's own dialogs until the login applies the operator's language.
// Without them the lower layers only count progress, answer dialogs cautiously and keep no grid
// layout.

namespace qdl {

void installWindowServices();

}  // namespace qdl
