// The document key written into a due after its posting, on Oracle, whose update waits for
// another seat's row lock without end: the due is locked first, bounded by the lock time-out.
// No test reaches an Oracle server: the statements sent are what can be checked. On Firebird the
// transaction's lock time-out bounds the update itself, and nothing is sent ahead (the posting's
// tests write the keys on the real engine).

#include "members/DuesLedgerLink.h"
#include "tests/support/RecordingConnection.h"

#include <gmock/gmock.h>

namespace test_dues_key_write {

TEST(DuesKeyWrite, OnOracleTheDueIsLockedBeforeItsKeyIsWritten) {
  const QString update = QStringLiteral(
      "execute update Mitgliedschaft_Faelligkeit set DOKID = :DOK, RVS = RVS + 1 where ID = :ID "
      "and (DOKID is null or DOKID = '') [ID=%1]");
  const QString lock = QStringLiteral(
      "open select ID from Mitgliedschaft_Faelligkeit where ID = :ID for update wait 7 [ID=%1]");
  const struct {
    db::ServerKind kind;
    const char* clause;
    bool locks;
  } cases[] = {{db::ServerKind::Oracle, "for update wait 7", true},
               {db::ServerKind::Firebird, "with lock", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clause);
    testsupport::RecordingConnection connection(c.kind, QString::fromLatin1(c.clause));
    qdl::DueKeyStatements statements = qdl::prepareDueDocumentKeyWrite(connection);
    EXPECT_EQ(statements.Lock != nullptr, c.locks);
    for (int due : {11, 12}) {
      connection.log.clear();
      EXPECT_EQ(qdl::writeDueDocumentKey(statements, due, QStringLiteral("D-%1").arg(due)),
                qdl::DueKeyWrite::Written);
      const QStringList sent =
          c.locks ? QStringList{lock.arg(due), update.arg(due)} : QStringList{update.arg(due)};
      EXPECT_EQ(connection.log, sent);
    }
  }
}

}  // namespace test_dues_key_write
