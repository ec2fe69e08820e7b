// A record's update and delete on Oracle, whose write waits for another seat's row lock without
// end: the row is locked first, bounded by the lock time-out, inside the write's transaction.
// No test reaches an Oracle server: the statements sent are what can be checked. On Firebird the
// transaction's lock time-out bounds the write itself (SeatsTest on the real engine), and nothing
// is sent ahead.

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
