#pragma once
// Connects the debug logging pack to the data framework: qdl::debugLog entries go to the pack (or,
// while it is off, to Qt's message log, secrets masked either way), and the [CodeSite] switches
// of Setting.Ini point it at the first opening of the settings files. Header only, so that the
// data framework itself does not link the pack; call it from a program that links both.

#include "base/uDebugLog.h"
#include "framework/config/uIniFiles.h"
#include "platform/log/DebugLogPack.h"
#include "platform/log/SecretMask.h"

#include <QtCore/QDebug>

namespace qdl {

inline logpack::Settings logPackSettingsFrom(const qdl::CodeSiteSettings& codeSite) {
  logpack::Settings settings;
  settings.Active = codeSite.Active;
  settings.LiveViewer = codeSite.LiveViewer;
  settings.LogFile = codeSite.LogFile;
  settings.LogFileName = codeSite.LogFileName;
  settings.Network = codeSite.Network;
  settings.NetworkHost = codeSite.NetworkHost;
  settings.NetworkPort = static_cast<std::uint16_t>(codeSite.NetworkPort);
  settings.NetworkUdp = codeSite.NetworkUdp;
  return settings;
}

inline void installDebugLogPack() {
  qdl::setCodeSiteSettingsHandler([](const qdl::CodeSiteSettings& codeSite) {
    return logpack::configure(logPackSettingsFrom(codeSite));
  });
  qdl::setDebugLogSink([](const QString& label, const QString& text) {
    if (!logpack::write(label, text))
      qWarning().noquote() << label << ':' << logpack::maskSecrets(label, text);
  });
}

}  // namespace qdl
