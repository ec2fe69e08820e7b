#pragma once
// An account that is no administrator and owns nothing, for what such a seat may do: embedded
// the engine takes its name as it stands; on a server it is made in the user list under a name
// of its own and dropped again. SYSDBA grants it what a test wants through grant().

#include "platform/sql/SqlConnection.h"

namespace testsupport {

class PlainAccount {
 public:
  // `admin`: SYSDBA on the test's database, embedded or on the loopback server. `name`, the
  // account's name as the server keeps it, followed by a part of its own to fill `length` bytes:
  // one of this account's own where none.
  explicit PlainAccount(const db::ConnectionParams& admin, const QString& name = {},
                        qsizetype length = 0);
  ~PlainAccount();
  PlainAccount(const PlainAccount&) = delete;
  PlainAccount& operator=(const PlainAccount&) = delete;

  // The same database under this account (its user as a login writes it: quoted where needed).
  db::ConnectionParams params() const { return params_; }
  // The name as the server keeps it.
  QString name() const { return name_; }
  // Runs "grant `rights` on `table` to" this account as SYSDBA.
  void grant(const QString& rights, const QString& table) const;

 private:
  db::ConnectionParams admin_;
  db::ConnectionParams params_;
  QString name_;
  bool onServer_ = false;
};

}  // namespace testsupport
