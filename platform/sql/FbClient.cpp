#include "platform/sql/FbClient_p.h"
#include "platform/sql/FirebirdRoot.h"
#include "platform/sql/SqlConnection.h"

namespace db::fb {

Firebird::IMaster* master() {
  // The root (FIREBIRD) is read when the library first starts: record which one it was.
  static Firebird::IMaster* const instance = [] {
    detail::noteFirebirdClientStart();
    return Firebird::fb_get_master_interface();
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

QString firebirdClientVersion() {
  const unsigned version = fb::util()->getClientVersion();
  return QStringLiteral("%1.%2").arg(version >> 8).arg(version & 0xFFu);
}

}  // namespace db
