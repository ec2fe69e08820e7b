#pragma once
// Oracle waits for a row that another transaction holds, in an UPDATE or DELETE, without end: its
// session knows no lock time-out, as Firebird's transactions and the sessions of SQL Server and
// MySQL have one. There a write first locks its rows with a SELECT that waits as the connection's
// row-lock clause says ("for update wait N", N the lock time-out in force), inside the write's
// transaction; the write then finds them held. A lock not had in time fails as a lock conflict
// (ORA-30006), as a lock time-out does elsewhere.

#include "framework/sql/uServerType.h"

#include <QtCore/QString>
#include <QtCore/QVariantMap>

namespace qdl {

// Whether a write on a server of `type` locks its rows first; cheap enough to ask for every row.
bool locksRowsBeforeWrite(TServerType type);

// The SELECT that locks the rows of `table` that `where` names (its parameters the write's),
// reading `column`, for a server of `type` whose row-lock clause is `clause`; empty where the
// write's own wait is bounded.
QString rowLockBeforeWrite(TServerType type, const QString& clause, const QString& table,
                           const QString& column, const QString& where);

// Runs that SELECT on `connection` with `params`, where it is needed; the rows stay locked until
// the running transaction ends. Throws db::SqlError (a lock conflict when the wait ran out).
void lockRowsBeforeWrite(db::Connection& connection, const QString& table, const QString& column,
                         const QString& where, const QVariantMap& params);

}  // namespace qdl
