#include "platform/office/uShellOpen.h"

#include <QtCore/QFileInfo>
#include <QtGui/QDesktopServices>

#include "base/uDebugLog.h"

namespace {
TShellOpenHandler& handlerFunction() {
  static TShellOpenHandler handler;
  return handler;
}
}  // namespace

void SetShellOpenHandler(TShellOpenHandler handler) { handlerFunction() = std::move(handler); }

QUrl ShellTargetUrl(const QString& Target) {
  const QFileInfo file(Target);
  if (file.isAbsolute() || file.exists()) return QUrl::fromLocalFile(file.absoluteFilePath());
  const QUrl url(Target, QUrl::StrictMode);
  // One letter before ":" is a Windows drive, not a scheme.
  if (url.isValid() && url.scheme().size() > 1) return url;
  if (Target.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
    return QUrl(QStringLiteral("http://") + Target, QUrl::StrictMode);
  return QUrl::fromLocalFile(file.absoluteFilePath());
}

void ShellOpenUrl(const QUrl& url) {
  if (url.isEmpty()) return;
  const auto& handler = handlerFunction();
  const bool opened = handler ? handler(url) : QDesktopServices::openUrl(url);
  if (!opened) DebugLog(QStringLiteral("ShellOpen"), url.toString());
}

void ShellOpen(const QString& Target) {
  if (Target.isEmpty()) return;
  ShellOpenUrl(ShellTargetUrl(Target));
}
