/*
 * Keeps one shared services object for the whole program and falls back to the base class's
 * answers while none is installed.
 */
#include "framework/ui/ShellServices.h"

namespace qdl {

namespace {

std::shared_ptr<ShellServices>& installed() {
  static std::shared_ptr<ShellServices> services;
  return services;
}

}  // namespace

QString quarnLinkOffReason(const QuarnLink& link) {
  // Both the flag and the pointer must be set for the link to count as open.
  if (link.QuarnConnected && link.SQLConnectionQuarn) return {};
  if (!link.Configured)
    return QStringLiteral(
        "Keine Anbindung an die Buchhaltung Quarn eingerichtet (ServerData im Abschnitt "
        "[BHQuarn] der Installations-INI).");
  return QStringLiteral(
      "Die Verbindung zur Buchhaltung Quarn konnte beim Programmstart nicht geöffnet werden.");
}

void setShellServices(std::shared_ptr<ShellServices> services) {
  installed() = std::move(services);
}

// Don't keep the reference across setShellServices, which may destroy the object behind it.
ShellServices& shellServices() {
  static ShellServices cautious;
  ShellServices* services = installed().get();
  return services ? *services : cautious;
}

}  // namespace qdl
