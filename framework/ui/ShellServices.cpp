#include "framework/ui/ShellServices.h"

namespace qdl {

namespace {

std::shared_ptr<ShellServices>& installed() {
  static std::shared_ptr<ShellServices> services;
  return services;
}

}  // namespace

void setShellServices(std::shared_ptr<ShellServices> services) {
  installed() = std::move(services);
}

ShellServices& shellServices() {
  static ShellServices cautious;
  ShellServices* services = installed().get();
  return services ? *services : cautious;
}

}  // namespace qdl
