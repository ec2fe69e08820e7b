#pragma once
// Connects the debug logging pack to the data framework: qdl::debugLog entries go to the pack (or,
// while it is off, to Qt's message log, secrets masked either way), and the [CodeSite] switches
// of Setting.Ini point it at the first opening of the settings files. The shell installs it, so
// that the data framework itself does not link the pack.

#include "framework/config/uIniFiles.h"
#include "platform/log/DebugLogPack.h"

namespace qdl {

logpack::Settings logPackSettingsFrom(const qdl::CodeSiteSettings& codeSite);
void installDebugLogPack();

}  // namespace qdl
