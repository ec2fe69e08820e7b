#pragma once
// What the Qt SQL adaptor learns about a Firebird database reached through Qt's QIBASE plugin
// from the plugin's native handles, through the same client library: whether the attachment
// still answers, which output columns are text BLOBs (QIBASE reads every BLOB as bytes), and a
// cancel of the call running on the attachment.

#include "platform/sql/SqlError.h"

#include <cstdint>
#include <optional>
#include <vector>

class QSqlDriver;
class QSqlResult;

namespace db::qtsql {

// The error of a ping on the driver's attachment when it names a lost connection; nullopt when
// the attachment answers, fails otherwise, or the driver has no attachment.
std::optional<SqlError> lostOnPing(const QSqlDriver* driver);

// The driver's attachment handle, 0 for none; kept by the caller for cancelFirebirdCall.
std::uintptr_t firebirdAttachment(const QSqlDriver* driver);
// Asks the server to stop the call running on the attachment (from any thread): it fails with
// "operation was cancelled". A cancel that meets no call is refused by the server; one that reaches it as its call ends stays pending
// (settleFirebirdCancel).
void cancelFirebirdCall(std::uintptr_t attachment) noexcept;
// Ends the attachment from the client's side (from any thread), for a server that does not answer
// a cancel: the running call fails as a lost connection.
void abortFirebirdCall(std::uintptr_t attachment) noexcept;
// Drops a cancel still pending on the attachment, once the call it was sent to has ended.
void settleFirebirdCancel(std::uintptr_t attachment) noexcept;

// By output column of the prepared query: a BLOB of sub-type text. Empty when the query has no
// statement handle.
std::vector<bool> textBlobColumns(const QSqlResult* result, int columns);

}  // namespace db::qtsql
