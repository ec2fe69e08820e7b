// A record's update and delete on Oracle, whose write waits for another seat's row lock without
// end: the row is locked first, bounded by the lock time-out, inside the write's transaction.
// No test reaches an Oracle server: the statements sent are what can be checked. On Firebird the
// transaction's lock time-out bounds the write itself (SeatsTest on the real engine), and nothing
// is sent ahead.

#include "framework/data/uMarkRows.h"
#include "tests/framework/data/RecordFixtures.h"
#include "tests/support/RecordingConnection.h"

#include <gmock/gmock.h>

using namespace recordtest;

namespace test_base_row_lock {

using testing::ElementsAre;
using testing::StartsWith;

std::vector<std::string> lines(const QStringList& log) {
  std::vector<std::string> result;
  for (const QString& line : log) result.push_back(line.toStdString());
  return result;
}

std::unique_ptr<TTestAdresse> loadedRow(db::Connection& connection) {
  auto record = qdl::createRecord<TTestAdresse>(&connection);
  record->ID = 42;
  record->RVS = 3;
  record->SetState(TRecordState::rsLoaded);
  record->SetModified(true);
  return record;
}

TEST(RecordRowLock, OracleLocksTheRowBeforeItsUpdateAndDeleteInTheirTransaction) {
  testsupport::RecordingConnection oracle(db::ServerKind::Oracle,
                                          QStringLiteral("for update wait 7"));
  const QString lock =
      QStringLiteral("select ID from TestAdresse where ID = :ID for update wait 7 [ID=42]");
  auto record = loadedRow(oracle);
  oracle.log.clear();
  ASSERT_PRED_FORMAT2(testsupport::recordOk, record->WriteData(), *record);
  EXPECT_THAT(lines(oracle.log), ElementsAre("start", StartsWith("prepare Update "),
                                             StartsWith("prepare select ID from TestAdresse"),
                                             ("open " + lock).toStdString(),
                                             StartsWith("execute Update TestAdresse"), "commit"));

  oracle.log.clear();
  ASSERT_PRED_FORMAT2(testsupport::recordOk, record->DeleteData(), *record);
  const qsizetype opened = oracle.log.indexOf(QStringLiteral("open ") + lock);
  const auto deleted = std::find_if(oracle.log.begin(), oracle.log.end(), [](const QString& line) {
    return line.startsWith(u"execute Delete from TestAdresse");
  });
  ASSERT_NE(deleted, oracle.log.end());
  EXPECT_GE(opened, 1);
  EXPECT_LT(opened, deleted - oracle.log.begin());
  EXPECT_EQ(oracle.log.constFirst(), QStringLiteral("start"));
  EXPECT_EQ(oracle.log.constLast(), QStringLiteral("commit"));
}

TEST(RecordRowLock, FirebirdSendsNothingAheadOfTheWrite) {
  testsupport::RecordingConnection firebird(db::ServerKind::Firebird, QStringLiteral("with lock"));
  auto record = loadedRow(firebird);
  firebird.log.clear();
  ASSERT_PRED_FORMAT2(testsupport::recordOk, record->WriteData(), *record);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, record->DeleteData(), *record);
  for (const QString& line : firebird.log)
    EXPECT_FALSE(line.contains(u"select")) << line.toStdString();
}

}  // namespace test_base_row_lock

namespace test_base_row_lock {

// A delete by condition and the marking of many rows lock their rows the same way on Oracle:
// ahead of the write, in its transaction (one of their own where none runs); on Firebird
// nothing goes ahead.
TEST(RecordRowLock, ADeleteByConditionAndABulkMarkingLockTheirRowsFirstOnOracleOnly) {
  for (const bool oracle : {true, false}) {
    SCOPED_TRACE(oracle ? "Oracle" : "Firebird");
    testsupport::RecordingConnection connection(
        oracle ? db::ServerKind::Oracle : db::ServerKind::Firebird,
        oracle ? QStringLiteral("for update wait 7") : QStringLiteral("with lock"));
    auto record = qdl::createRecord<TTestAdresse>(&connection);

    connection.log.clear();
    ASSERT_PRED_FORMAT2(testsupport::recordOk, record->DeleteWhere(QStringLiteral("NAME = 'X'")),
                        *record);
    if (oracle) {
      EXPECT_THAT(
          lines(connection.log),
          ElementsAre("start", StartsWith("prepare Delete from TestAdresse"),
                      "prepare select ID from TestAdresse where (NAME = 'X') for update "
                      "wait 7",
                      "open select ID from TestAdresse where (NAME = 'X') for update wait 7",
                      StartsWith("execute Delete from TestAdresse"), "commit"));
    } else {
      EXPECT_THAT(lines(connection.log),
                  ElementsAre(StartsWith("prepare Delete from TestAdresse"),
                              StartsWith("execute Delete from TestAdresse")));
    }

    // Inside the caller's transaction: no transaction of its own; every row when no condition.
    connection.startTransaction({});
    connection.log.clear();
    ASSERT_PRED_FORMAT2(testsupport::recordOk, record->DeleteWhere({}), *record);
    EXPECT_EQ(connection.log.size(), oracle ? 4 : 2);
    if (oracle) {
      EXPECT_EQ(connection.log.at(1),
                QStringLiteral("prepare select ID from TestAdresse where 1 = 1 for update wait 7"));
    }
    connection.rollback();

    qdl::MarkRowsRequest byKeys;
    byKeys.Table = QStringLiteral("TestAdresse");
    byKeys.FlagColumn = QStringLiteral("FLAG");
    byKeys.FlagValue = 1;
    byKeys.IDs = {3, 1, 2};
    connection.log.clear();
    EXPECT_TRUE(qdl::markRows(connection, byKeys).Result == TBaseResult::bcOK);
    qdl::MarkRowsRequest printed = byKeys;
    printed.IDs.clear();
    printed.Printed = {{5, {1}, QStringLiteral("Fünf")}};
    EXPECT_TRUE(qdl::markRows(connection, printed).Result == TBaseResult::bcOK);
    QStringList locks;
    for (const QString& line : std::as_const(connection.log))
      if (line.startsWith(u"prepare select")) locks << line;
    if (oracle) {
      ASSERT_EQ(locks.size(), 2);
      EXPECT_TRUE(locks[0].endsWith(u" for update wait 7")) << locks[0].toStdString();
      EXPECT_TRUE(locks[0].contains(u"ID in (1,2,3)") || locks[0].contains(u"ID in (1, 2, 3)"))
          << locks[0].toStdString();
      EXPECT_EQ(locks[1],
                QStringLiteral("prepare select ID from TestAdresse where ID = :MARKKEY for update "
                               "wait 7"));
      // Each lock comes right before its update, inside the marking's transaction.
      for (const QString& lock : std::as_const(locks)) {
        const qsizetype at = connection.log.indexOf(lock);
        EXPECT_TRUE(connection.log.at(at + 1).startsWith(u"open select"));
      }
    } else {
      EXPECT_TRUE(locks.isEmpty());
    }
  }
}

}  // namespace test_base_row_lock
