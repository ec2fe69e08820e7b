#pragma once
// The reader's login as LESEKONTO keeps it (one row: name and scrambled password): read under
// the program's account, written by the new reader itself.

#include "platform/sql/SqlConnection.h"

#include <QtCore/QString>

#include <memory>
#include <optional>

namespace qdl::readeraccount {

struct ReaderLogin {
  QString user;
  QString password;
  bool operator==(const ReaderLogin&) const = default;
};

std::unique_ptr<db::Connection> openAs(const db::ConnectionParams& params);

// The row of LESEKONTO as it stands, read in the connection's running transaction (with `lock`,
// locked until it ends); none where the database has no reader yet. Anyone who holds the
// program's account may have written it.
std::optional<ReaderLogin> readLogin(db::Connection& connection, const QString& lock = {});
// The kept login, read under the program's account; a name no set-up gives counts as none.
std::optional<ReaderLogin> keptLogin(db::Connection& program);
// The kept login once a renewal that is changing it has ended: the read waits for the
// transaction that holds the row. The user list takes a renewed password before the row's change
// shows; a renewal that does not end within the lock time-out leaves the row as it was.
std::optional<ReaderLogin> renewedLogin(db::Connection& program);
// Writes `login` into LESEKONTO through an attachment of the new reader itself, which the set-up
// gave the right to write it: whatever code the database's owner hung on LESEKONTO, on attaching
// or on a transaction runs under an account that may do nothing the owner may not. The
// transaction is left running, its row lock held: a second set-up's write waits for it and then
// fails as a conflict or duplicate. `replace`: the row is overwritten (with no WHERE, which would
// need the right to read it), else only made where missing.
std::unique_ptr<db::Connection> writeLoginAsReader(const db::ConnectionParams& admin,
                                                   const ReaderLogin& login, bool replace);

}  // namespace qdl::readeraccount
