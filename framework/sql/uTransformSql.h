#pragma once
// Adapts statement texts written for InterBase/Firebird to the server they run on. Only Oracle
// needs changes: ANSI joins become comma joins on Oracle 8, and LOB parameters of INSERT and
// UPDATE become empty LOBs returned into the parameters.

#include "framework/sql/uServerType.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <stdexcept>

namespace qdl {

// Raised when a text cannot be rewritten (a join the scanner cannot follow, a word it would
// drop, a comment in a text it changes); the statement is then not sent.
class TransformSqlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qdl

namespace db {
class Connection;
}

// `lobParams`: entries "NAME=ORACLOB" or "NAME=ORABLOB" (see LobTypeToText); `serverVersion`:
// the Oracle server's (joins are rewritten for version 8).
QString TransformSql(const QString& sql, TServerType type, const QStringList& lobParams = {},
                     const QString& serverVersion = {});
// For the server of `connection`, as its session set-up found it.
QString TransformSql(const QString& sql, const db::Connection& connection,
                     const QStringList& lobParams = {});
