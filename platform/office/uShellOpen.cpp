#include "platform/office/uShellOpen.h"

#include "base/uDebugLog.h"

#include <QtCore/QFileInfo>
#include <QtGui/QDesktopServices>

namespace office {

namespace {
ShellOpenHandler& handlerFunction() {
  static ShellOpenHandler handler;
  return handler;
}
}  // namespace

void setShellOpenHandler(ShellOpenHandler handler) { handlerFunction() = std::move(handler); }

QUrl shellTargetUrl(const QString& target) {
  const QFileInfo file(target);
  if (file.isAbsolute() || file.exists()) return QUrl::fromLocalFile(file.absoluteFilePath());
  const QUrl url(target, QUrl::StrictMode);
  // One letter before ":" is a Windows drive, not a scheme.
  if (url.isValid() && url.scheme().size() > 1) return url;
  if (target.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
    return QUrl(QStringLiteral("http://") + target, QUrl::StrictMode);
  return QUrl::fromLocalFile(file.absoluteFilePath());
}

void shellOpenUrl(const QUrl& url) { shellOpenDocument(url); }

bool shellOpenDocument(const QUrl& url) {
  if (url.isEmpty()) return false;
  const auto& handler = handlerFunction();
  const bool opened = handler ? handler(url) : QDesktopServices::openUrl(url);
  if (!opened) qdl::debugLog(QStringLiteral("ShellOpen"), url.toString());
  return opened;
}

}  // namespace office

void ShellOpen(const QString& Target) {
  if (Target.isEmpty()) return;
  office::shellOpenUrl(office::shellTargetUrl(Target));
}
