// Marking rows in one go: chunks the server accepts, one transaction, row versions and update
// audit columns raised, rows already marked left alone and counted as a shortfall, a failing
// update changing nothing, printed rows changed since the print left open and named, and a
// second seat marking the same rows told so in German.

#include "base/uClock.h"
#include "framework/data/uMarkRows.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDeadlineTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace test_mark_rows {

// The MarkRows fixture installs this as the clock, and the first test expects UPDATEDATE to be the
// same moment, '2025-04-30 10:15'. Change both together. DATUM does not come from here: each
// request carries its own DateValue.
const QDateTime kNow(QDate(2025, 4, 30), QTime(10, 15));

// Given to TestDatabase as the callback that fills the database. It opens and closes its own
// connection, so the fixture's connection shares nothing with it. Rows start at version 3, so one
// update by markRows shows as 4, and 2500 rows leave 500 untouched when a test marks 2000.
void buildMarkTable(const testsupport::TestDatabase& database) {
  auto connection = database.connect();
  connection->executeImmediate(
      "create table REPORTS (ID integer not null primary key, RVS integer, FLAG smallint, "
      "DATUM date, UPDATEUSER varchar(16), UPDATEDATE timestamp)");
  // One explicit transaction holds the 2500 inserts, and they become visible to other connections
  // only with the commit below.
  connection->startTransaction();
  auto insert = connection->prepare("insert into REPORTS (ID, RVS, FLAG) values (:ID, 3, 0)");
  for (int id = 1; id <= 2500; ++id) {
    insert->setParam("ID", id);
    insert->execute();
  }
  connection->commit();
  connection->close();
}

// The member order matters: connection is made from database, so database must be declared first,
// and it is then destroyed last.
class MarkRows : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::UseForRecords(connection.get());
    qdl::setClock([] { return kNow; });
  }
  // BaseConfig and the clock are global and outlive the fixture. Without this reset, later tests
  // would see a pointer to a destroyed connection and a frozen time.
  void TearDown() override {
    qdl::setClock(nullptr);
    BaseConfig.Connection = nullptr;
  }
  // Gives the first column of the first row as text. A query without rows and a null column both
  // come back as an empty string, so an expected "" cannot tell the two apart.
  QString value(const QString& sql) {
    auto query = connection->prepare(sql);
    query->open();
    return query->next() ? query->value(0).toString() : QString();
  }
  // Both ends are included: request(1, 10) holds ten IDs. With `to` below `from` the loop does not
  // run and the list stays empty, which is how request(1, 0) asks for nothing.
  static qdl::MarkRowsRequest request(int from, int to) {
    qdl::MarkRowsRequest mark;
    mark.Table = QStringLiteral("REPORTS");
    mark.FlagColumn = QStringLiteral("FLAG");
    mark.FlagValue = 1;
    mark.DateColumn = QStringLiteral("DATUM");
    mark.DateValue = QDate(2025, 4, 30);
    for (int id = from; id <= to; ++id) mark.IDs << id;
    return mark;
  }

  testsupport::TestDatabase database{QStringLiteral("markrows"), buildMarkTable};
  std::unique_ptr<db::Connection> connection = database.connect();
};

// Firebird's classic limit is 1500 values in one IN list, so 2000 IDs go beyond it while 500 rows
// stay outside the request as a control group.
TEST_F(MarkRows, MarksExactlyTheGivenRowsBeyondOneInList) {
  const qdl::MarkRowsResult result = qdl::markRows(*connection, request(1, 2000));
  EXPECT_EQ(result.Result, TBaseResult::bcOK) << result.ErrorText.toStdString();
  EXPECT_EQ(result.Marked, 2000);
  EXPECT_TRUE(result.Complete());
  EXPECT_EQ(qdl::markRowsMessage(result), QString());
  // All the written columns are checked in one condition, so a row that misses just one of them
  // drops out of the 2000. Version 4 is the starting 3 raised once.
  EXPECT_EQ(value("select count(*) from REPORTS where FLAG = 1 and RVS = 4 and DATUM = "
                  "'2025-04-30' and UPDATEUSER = 'TESTER' and UPDATEDATE = '2025-04-30 10:15'"),
            "2000");
  // These are the rows 2001 to 2500, which a chunk reaching too far would have touched.
  EXPECT_EQ(value("select count(*) from REPORTS where FLAG = 0 and RVS = 3 and UPDATEUSER is "
                  "null"),
            "500");
  EXPECT_FALSE(connection->inTransaction());
}

TEST_F(MarkRows, RowsMarkedMeanwhileAreNotSetTwiceAndShowAsAShortfall) {
  auto other = database.connect();
  // Version 9 is a sentinel: had markRows written row 5 again, its version would no longer be 9.
  other->executeImmediate("update REPORTS set FLAG = 1, RVS = 9 where ID in (5, 6)");
  const qdl::MarkRowsResult result = qdl::markRows(*connection, request(1, 10));
  EXPECT_EQ(result.Result, TBaseResult::bcOK);
  // Ten rows asked for, two already holding FLAG 1, so eight are written. The shortfall is no
  // error: Result stays bcOK and only Complete() and the message tell of it.
  EXPECT_EQ(result.Marked, 8);
  EXPECT_EQ(result.Expected, 10);
  EXPECT_FALSE(result.Complete());
  EXPECT_EQ(qdl::markRowsMessage(result), "Es wurden 8 von 10 Einträgen geändert.");
  EXPECT_EQ(value("select RVS from REPORTS where ID = 5"), "9");
  EXPECT_EQ(value("select DATUM from REPORTS where ID = 5"), "");

  // Written whatever they hold, every row counts.
  qdl::MarkRowsRequest all = request(1, 10);
  // By now all ten rows hold FLAG 1, eight from the call above and two from the other connection.
  // A count of 10 therefore shows that the present value was not looked at.
  all.OnlyWhereDiffers = false;
  EXPECT_EQ(qdl::markRows(*connection, all).Marked, 10);
}

TEST_F(MarkRows, AFailingUpdateChangesNothingAndSaysWhy) {
  connection->executeImmediate("create exception E_MARK_REFUSED 'refused by the fixture'");
  // The refused row stands near the end of the request, so that rows before it can already have
  // been written when the exception comes. The count of 0 below then shows that these were taken
  // back too.
  connection->executeImmediate(
      "create trigger T_MARK_REFUSE for REPORTS before update as begin "
      "if (new.ID = 1999) then exception E_MARK_REFUSED; end");
  const qdl::MarkRowsResult result = qdl::markRows(*connection, request(1, 2000));
  EXPECT_EQ(result.Result, TBaseResult::bcUnknownError);
  EXPECT_EQ(result.Marked, 0);
  EXPECT_THAT(result.ErrorText.toStdString(), testing::HasSubstr("refused by the fixture"));
  EXPECT_EQ(qdl::markRowsMessage(result), result.ErrorText);
  EXPECT_EQ(value("select count(*) from REPORTS where FLAG = 1"), "0");
  EXPECT_FALSE(connection->inTransaction());
}

TEST_F(MarkRows, RunsInsideTheCallersTransactionAndAnEmptyListWritesNothing) {
  // Nothing expected and nothing marked counts as complete, not as a shortfall.
  EXPECT_TRUE(qdl::markRows(*connection, request(1, 0)).Complete());
  connection->startTransaction();
  EXPECT_EQ(qdl::markRows(*connection, request(1, 3)).Marked, 3);
  EXPECT_TRUE(connection->inTransaction());
  // The rollback is the proof: had markRows committed the caller's transaction, the three marks
  // would survive it and the count below would be 3.
  connection->rollback();
  EXPECT_EQ(value("select count(*) from REPORTS where FLAG = 1"), "0");
}

// The rows 1 to `to` as printed with version 3, each named "Bericht n".
qdl::MarkRowsRequest printedRequest(int to) {
  // Fills Printed where the fixture's request() fills IDs, so each row brings the version it was
  // printed with. The 3 must match the RVS that both table set-ups insert. It stands outside the
  // fixture because the two-seat test uses it as well.
  qdl::MarkRowsRequest mark;
  mark.Table = QStringLiteral("REPORTS");
  mark.FlagColumn = QStringLiteral("FLAG");
  mark.FlagValue = 1;
  mark.DateColumn = QStringLiteral("DATUM");
  mark.DateValue = QDate(2025, 4, 30);
  for (int id = 1; id <= to; ++id)
    mark.Printed << qdl::PrintedRow{id, {3}, QStringLiteral("Bericht %1").arg(id)};
  return mark;
}

TEST_F(MarkRows, PrintedRowsChangedSinceThePrintStayOpenAndAreNamed) {
  auto other = database.connect();
  // Another seat changed row 3 (one hour made three), marked row 5 and deleted row 7 after the
  // print; row 8 carries no version, as a row written before versions were kept.
  other->executeImmediate("update REPORTS set RVS = RVS + 1 where ID = 3");
  other->executeImmediate("update REPORTS set FLAG = 1, RVS = RVS + 1 where ID = 5");
  other->executeImmediate("delete from REPORTS where ID = 7");
  other->executeImmediate("update REPORTS set RVS = null where ID = 8");
  qdl::MarkRowsRequest mark = printedRequest(10);
  // Index 7 is row 8. The version 0 here meets a null RVS in the table, and row 8 is expected
  // among the marked ones.
  mark.Printed[7].Versions = {0};
  // A row printed twice (summed into two lines) counts once.
  mark.Printed << mark.Printed[0];

  const qdl::MarkRowsResult result = qdl::markRows(*connection, mark);
  EXPECT_EQ(result.Result, TBaseResult::bcOK) << result.ErrorText.toStdString();
  // Eleven entries name ten different rows; without 3, 5 and 7 that leaves 7 marked of 10
  // expected.
  EXPECT_EQ(result.Marked, 7);
  EXPECT_EQ(result.Expected, 10);
  EXPECT_THAT(result.LeftOpen, testing::ElementsAre("Bericht 3", "Bericht 5", "Bericht 7"));
  EXPECT_EQ(qdl::markRowsMessage(result),
            "Es wurden 7 von 10 Einträgen geändert.\nNicht markiert, weil nach dem Druck "
            "geändert, inzwischen schon markiert oder gelöscht:\nBericht 3\nBericht 5\nBericht 7");
  EXPECT_EQ(value("select count(*) from REPORTS where ID in (1, 2, 4, 6, 8, 9, 10) and FLAG = 1 "
                  "and UPDATEUSER = 'TESTER'"),
            "7");
  // Row 3 keeps the other seat's version, 3 + 1 = 4, and stays unmarked.
  EXPECT_EQ(value("select FLAG || ':' || RVS from REPORTS where ID = 3"), "0:4");
  EXPECT_FALSE(connection->inTransaction());
}

// Two seats on the server marking the same printed rows: the second waits for the first, then
// meets its change and says in German that another seat is billing them; it writes nothing.
TEST(MarkRowsSeats, TheSecondSeatIsToldAnotherSeatIsBillingTheRows) {
  auto server = testsupport::TestServerDatabase::create();
  if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
  auto first = server->connect();
  first->executeImmediate(
      "create table REPORTS (ID integer not null primary key, RVS integer, FLAG smallint, "
      "DATUM date, UPDATEUSER varchar(16), UPDATEDATE timestamp)");
  for (int id = 1; id <= 5; ++id)
    first->executeImmediate(
        QStringLiteral("insert into REPORTS (ID, RVS, FLAG) values (%1, 3, 0)").arg(id));
  auto second = server->connectWaiting();
  auto monitor = server->connect();
  // This sets global state without the fixture's TearDown, so the test clears
  // BaseConfig.Connection itself, and only after the thread has been joined.
  testsupport::UseForRecords(first.get());
  qdl::MarkRowsRequest mark = printedRequest(5);
  mark.Activity = QStringLiteral("abgerechnet");

  // The transaction stays open after the marking, so the five changed rows are held back from the
  // second seat until the commit further down.
  first->startTransaction();
  ASSERT_EQ(qdl::markRows(*first, mark).Marked, 5);
  qdl::MarkRowsResult secondResult;
  // The thread works on secondResult, second and mark by reference, so they must not be touched
  // before the join. Up to there only EXPECT is used: a failing ASSERT would return past a
  // joinable thread, and its destructor would end the whole program.
  std::thread seat([&] { secondResult = qdl::markRows(*second, mark); });
  const QDeadlineTimer deadline(30000);  // the bound of a hang, not a wait for the clock
  bool waiting = false;
  while (!waiting && !deadline.hasExpired()) {
    // Firebird's monitoring tables keep one snapshot for a whole transaction, so every round needs
    // a new one to see the second seat's statement appear.
    monitor->startTransaction();
    // This query's own text contains 'update REPORTS', so without leaving out its own attachment
    // it would find itself and end the loop at once.
    auto query = monitor->prepare(QStringLiteral(
        "select count(*) from MON$STATEMENTS where MON$STATE = 1 and MON$ATTACHMENT_ID <> "
        "CURRENT_CONNECTION and MON$SQL_TEXT containing 'update REPORTS'"));
    query->open();
    waiting = query->next() && query->value(0).toInt() > 0;
    query->close();
    monitor->commit();
  }
  EXPECT_TRUE(waiting) << "the second seat never waited for the first one";
  // The commit lets the waiting update go on; it then meets the changed rows. Joining before this
  // would block, as the second seat waits for exactly this commit.
  first->commit();
  seat.join();
  BaseConfig.Connection = nullptr;

  EXPECT_EQ(secondResult.Result, TBaseResult::bcRecordChanged);
  EXPECT_EQ(secondResult.Marked, 0);
  EXPECT_EQ(qdl::markRowsMessage(secondResult),
            "Diese Einträge werden gerade an einem anderen Arbeitsplatz abgerechnet. Bitte "
            "versuchen Sie es später noch einmal.");
  EXPECT_FALSE(second->inTransaction());
  monitor->startTransaction();
  // Version 4 on all five rows shows that they were raised once, by the first seat; a second write
  // would have made it 5.
  auto rows = monitor->prepare("select count(*) from REPORTS where FLAG = 1 and RVS = 4");
  rows->open();
  ASSERT_TRUE(rows->next());
  EXPECT_EQ(rows->value(0).toInt(), 5);
  rows->close();
  monitor->commit();
}

}  // namespace test_mark_rows
