// The row lock that bounds a write's wait where the server's own wait has no bound (Oracle): the
// SELECT sent ahead of the write, per server type. No test reaches an Oracle server: the text is
// what can be checked; Firebird's bounded wait is tested on the real engine with the seats.

#include "framework/sql/BoundedRowLock.h"
#include "tests/support/RecordingConnection.h"

#include <gtest/gtest.h>

namespace test_bounded_row_lock {

TEST(BoundedRowLock, OnlyOracleLocksTheRowFirstAndWaitsAsItsClauseSays) {
  const struct {
    db::ServerKind kind;
    const char* clause;  // the driver's rowLockClause()
    const char* lock;    // sent before the write
  } cases[] = {
      {db::ServerKind::Oracle, "for update wait 7",
       "select ID from MITGLIEDSCHAFT where ID = :ID for update wait 7"},
      {db::ServerKind::Oracle, "for update nowait",
       "select ID from MITGLIEDSCHAFT where ID = :ID for update nowait"},
      // Their transactions or sessions bound the write's own wait.
      {db::ServerKind::Firebird, "with lock", ""},
      {db::ServerKind::SqlServer, "", ""},
      {db::ServerKind::MySql, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clause);
    testsupport::RecordingConnection connection(c.kind, QString::fromLatin1(c.clause));
    EXPECT_EQ(qdl::rowLockBeforeWrite(GetServerType(connection), connection.rowLockClause(),
                                      QStringLiteral("MITGLIEDSCHAFT"), QStringLiteral("ID"),
                                      QStringLiteral("ID = :ID")),
              QString::fromLatin1(c.lock));
    qdl::lockRowsBeforeWrite(connection, QStringLiteral("MITGLIEDSCHAFT"), QStringLiteral("ID"),
                             QStringLiteral("ID = :ID"), {{QStringLiteral("ID"), 42}});
    const QString lock = QString::fromLatin1(c.lock);
    const QStringList sent =
        lock.isEmpty() ? QStringList()
                       : QStringList{QStringLiteral("prepare ") + lock,
                                     QStringLiteral("open ") + lock + QStringLiteral(" [ID=42]")};
    EXPECT_EQ(connection.log, sent);
  }
}

}  // namespace test_bounded_row_lock
