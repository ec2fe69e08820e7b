/*
 * Copies the [CodeSite] switches into the logging pack's settings and installs the two handlers
 * through which the data framework configures the pack and writes to it.
 */
#include "shell/uLogSetup.h"

#include "base/uDebugLog.h"
#include "platform/log/SecretMask.h"

#include <QtCore/QDebug>

namespace qdl {

logpack::Settings logPackSettingsFrom(const qdl::CodeSiteSettings& codeSite) {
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

void installDebugLogPack() {
  qdl::setCodeSiteSettingsHandler([](const qdl::CodeSiteSettings& codeSite) {
    return logpack::configure(logPackSettingsFrom(codeSite));
  });
  qdl::setDebugLogSink([](const QString& label, const QString& text) {
    // False means the pack did not take the entry; the text then goes to Qt's log and is masked
    // here, because this path bypasses the pack.
    if (!logpack::write(label, text))
      qWarning().noquote() << label << ':' << logpack::maskSecrets(label, text);
  });
}

}  // namespace qdl
