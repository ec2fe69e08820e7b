#include "platform/sql/FbClient_p.h"
#include "platform/sql/FbIcuLookup_p.h"
#include "platform/sql/FirebirdRoot.h"
#include "platform/sql/SqlConnection.h"

#include <ibase.h>
#include <mutex>
#include <stdexcept>

namespace db::fb {
namespace {

std::mutex& terminationMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void()>& terminationHandler() {
  static std::function<void()> handler;
  return handler;
}

// Asked before every shutdown of the client; a non-zero answer cancels it. Without a handler
// a signal shuts the engine down as the client would by itself.
int confirmShutdown(const int reason, const int /*mask*/, void* /*arg*/) {
  if (reason != fb_shutrsn_signal) return 0;
  std::lock_guard lock(terminationMutex());
  if (!terminationHandler()) return 0;
  terminationHandler()();
  return 1;
}

void registerShutdownConfirmation() {
  ISC_STATUS_ARRAY status{};
  if (fb_shutdown_callback(status, &confirmShutdown, fb_shut_confirmation, nullptr) != 0)
    throw std::runtime_error("The Firebird client refused the shutdown callback");
}

}  // namespace

Firebird::IMaster* master() {
  // The root (FIREBIRD) is read when the library first starts: record which one it was.
  static Firebird::IMaster* const instance = [] {
    detail::noteFirebirdClientStart();
    prepareIcuLookup();
    Firebird::IMaster* master = Firebird::fb_get_master_interface();
    registerShutdownConfirmation();
    return master;
  }();
  return instance;
}

Firebird::IUtil* util() {
  static Firebird::IUtil* const instance = master()->getUtilInterface();
  return instance;
}

Firebird::IProvider* provider() {
  static Firebird::IProvider* const instance = master()->getDispatcher();
  return instance;
}

}  // namespace db::fb

namespace db {

void setTerminationRequestHandler(std::function<void()> handler) {
  std::lock_guard lock(fb::terminationMutex());
  fb::terminationHandler() = std::move(handler);
}

QString firebirdClientVersion() {
  const unsigned version = fb::util()->getClientVersion();
  return QStringLiteral("%1.%2").arg(version >> 8).arg(version & 0xFFu);
}

}  // namespace db
