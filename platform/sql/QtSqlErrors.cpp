#include "platform/sql/QtSqlErrors_p.h"

#include <algorithm>
#include <initializer_list>

namespace db::qtsql {

std::vector<std::intptr_t> nativeCodes(const QString& nativeErrorCode) {
  std::vector<std::intptr_t> codes;
  const QStringList parts = nativeErrorCode.split(u';', Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    bool ok = false;
    const qlonglong code = part.trimmed().toLongLong(&ok);
    if (ok) codes.push_back(static_cast<std::intptr_t>(code));
  }
  return codes;
}

namespace {

struct CodeKind {
  std::intptr_t code;
  ErrorKind kind;
};

constexpr CodeKind kMySqlCodes[] = {
    {1062, ErrorKind::DuplicateKey},   {1451, ErrorKind::ForeignKey},
    {1452, ErrorKind::ForeignKey},     {1205, ErrorKind::LockConflict},
    {1213, ErrorKind::UpdateConflict}, {2006, ErrorKind::LostConnection},
    {2013, ErrorKind::LostConnection}, {2055, ErrorKind::LostConnection},
};

// Extended result codes; the primary ones for busy and locked as well.
constexpr CodeKind kSqliteCodes[] = {
    {2067, ErrorKind::DuplicateKey}, {1555, ErrorKind::DuplicateKey},
    {787, ErrorKind::ForeignKey},    {5, ErrorKind::LockConflict},
    {6, ErrorKind::LockConflict},    {517, ErrorKind::LockConflict},
};

// 1222 is the lock time-out that the session sets.
constexpr CodeKind kSqlServerCodes[] = {
    {2627, ErrorKind::DuplicateKey}, {2601, ErrorKind::DuplicateKey},
    {547, ErrorKind::ForeignKey},    {1205, ErrorKind::UpdateConflict},
    {1222, ErrorKind::LockConflict},
};

// ORA-02291 (parent key missing) is the other side of ORA-02292 (child record found). A session
// that was killed, timed out or lost its server is a lost connection: the program opens anew.
constexpr CodeKind kOracleCodes[] = {
    {1, ErrorKind::DuplicateKey},       {2291, ErrorKind::ForeignKey},
    {2292, ErrorKind::ForeignKey},      {60, ErrorKind::UpdateConflict},     // deadlock
    {8177, ErrorKind::UpdateConflict},  // cannot serialize access for this transaction
    {54, ErrorKind::LockConflict},      // resource busy (NOWAIT)
    {30006, ErrorKind::LockConflict},   // resource busy (WAIT time-out expired)
    {28, ErrorKind::LostConnection},    // your session has been killed
    {1012, ErrorKind::LostConnection},  // not logged on
    {1089, ErrorKind::LostConnection},  // immediate shutdown or close in progress
    {1092, ErrorKind::LostConnection},  // instance terminated, disconnection forced
    {2396, ErrorKind::LostConnection},  // exceeded maximum idle time
    {2399, ErrorKind::LostConnection},  // exceeded maximum connect time
    {3113, ErrorKind::LostConnection},  // end-of-file on communication channel
    {3114, ErrorKind::LostConnection},  // not connected to ORACLE
    {3135, ErrorKind::LostConnection},  // connection lost contact
    {12537, ErrorKind::LostConnection}, // TNS connection closed
    {12547, ErrorKind::LostConnection}, // TNS lost contact
    {12571, ErrorKind::LostConnection}, // TNS packet writer failure
    // A silent server met the client's own bounds (sqlnet.ora's SEND_TIMEOUT, RECV_TIMEOUT).
    {12608, ErrorKind::LostConnection}, // TNS send time-out
    {12609, ErrorKind::LostConnection}, // TNS receive time-out
};

template <std::size_t N>
ErrorKind lookUp(const CodeKind (&table)[N], const std::vector<std::intptr_t>& codes) {
  for (std::intptr_t code : codes) {
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [code](const CodeKind& entry) { return entry.code == code; });
    if (found != std::end(table)) return found->kind;
  }
  return ErrorKind::Other;
}

// QIBASE reports the SQLCODE only, which is ambiguous for Firebird (-901 is a lock conflict as
// well as many other things): the code where it is plain, else the server's message.
constexpr CodeKind kFirebirdSqlCodes[] = {
    {-803, ErrorKind::DuplicateKey},
    {-530, ErrorKind::ForeignKey},
    {-913, ErrorKind::UpdateConflict},
};

ErrorKind classifyFirebirdText(const QString& text) {
  static const char* const kLost[] = {
      "Unable to complete network request", "Error reading data from the connection",
      "Error writing data to the connection", "connection lost to database",
      "connection shutdown", "database shutdown", "invalid database handle"};
  for (const char* phrase : kLost) {
    if (text.contains(QLatin1String(phrase), Qt::CaseInsensitive)) return ErrorKind::LostConnection;
  }
  if (text.contains(u"operation was cancelled", Qt::CaseInsensitive)) return ErrorKind::Cancelled;
  if (text.contains(u"lock conflict", Qt::CaseInsensitive) ||
      text.contains(u"lock time-out", Qt::CaseInsensitive))
    return ErrorKind::LockConflict;
  if (text.contains(u"update conflicts with concurrent update", Qt::CaseInsensitive) ||
      text.contains(u"deadlock", Qt::CaseInsensitive))
    return ErrorKind::UpdateConflict;
  return ErrorKind::Other;
}

// Qt reports SQLite's primary code (19 for every constraint); the message names the kind.
ErrorKind classifySqliteText(const QString& text) {
  if (text.contains(u"UNIQUE constraint failed") || text.contains(u"PRIMARY KEY constraint failed"))
    return ErrorKind::DuplicateKey;
  if (text.contains(u"FOREIGN KEY constraint failed")) return ErrorKind::ForeignKey;
  if (text.contains(u"database is locked")) return ErrorKind::LockConflict;
  return ErrorKind::Other;
}

}  // namespace

ErrorKind classifyError(Dialect dialect, const std::vector<std::intptr_t>& codes,
                        const QString& text) {
  switch (dialect) {
    case Dialect::MySql:
      return lookUp(kMySqlCodes, codes);
    case Dialect::SqlServer:
      return lookUp(kSqlServerCodes, codes);
    case Dialect::Oracle:
      return lookUp(kOracleCodes, codes);
    case Dialect::SQLite: {
      const ErrorKind kind = lookUp(kSqliteCodes, codes);
      return kind != ErrorKind::Other ? kind : classifySqliteText(text);
    }
    case Dialect::Firebird: {
      const ErrorKind kind = lookUp(kFirebirdSqlCodes, codes);
      return kind != ErrorKind::Other ? kind : classifyFirebirdText(text);
    }
    case Dialect::Other:
      break;
  }
  return ErrorKind::Other;
}

QString withoutSecret(QString text, const QString& secret) {
  if (!secret.isEmpty()) text.replace(secret, QStringLiteral("***"));
  return text;
}

SqlError toSqlError(const QSqlError& error, Dialect dialect, const QString& password,
                    const QString& statement) {
  const QString text = withoutSecret(error.text(), password);
  std::vector<std::intptr_t> codes = nativeCodes(error.nativeErrorCode());
  const ErrorKind kind = classifyError(dialect, codes, text);
  if (kind == ErrorKind::Cancelled) return stoppedCall(std::move(codes), 0, statement);
  return SqlError(text, kind, std::move(codes), 0, statement);
}

}  // namespace db::qtsql

namespace db {

ErrorKind classifyOracleError(const std::vector<std::intptr_t>& oraNumbers) {
  return qtsql::lookUp(qtsql::kOracleCodes, oraNumbers);
}

}  // namespace db
