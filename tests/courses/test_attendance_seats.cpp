// Seats on the server entering the same lesson of the same participants: each participant's
// lesson is stored once whatever the timing, and a seat that came later learns that it was
// recorded already.

#include "courses/AttendanceRecording.h"
#include "courses/CoursesService.h"
#include "courses/uKurs_Teilnehmer_Anwesend.h"
#include "framework/data/uSchemaRegistry.h"
#include "tests/courses/CoursesTestDatabase.h"
#include "tests/support/RecordConfig.h"

#include <QtCore/QDeadlineTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

namespace test_attendance_seats {

// Runs several connections to one server database against qdl::recordAttendanceOnce and counts
// what is stored. SetUp creates the schema, one course and participant rows 101 to 110, and keeps
// one more connection, monitor, for looking on from outside. The first test forces the overlap:
// one seat holds its transaction open until monitor sees the other one blocked, then commits. The
// second leaves the timing to chance with three threads and checks sums that hold for any
// interleaving. Records are made on the connection of their own seat, never on a shared one.
constexpr int kParticipants = 10;

class AttendanceSeats : public testing::Test {
 protected:
  void SetUp() override {
    server = testsupport::TestServerDatabase::create();
    // Without a server the test is skipped. GTEST_SKIP returns from SetUp here, so monitor stays
    // null and the test body does not run, while TearDown still does.
    if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
    auto ddl = server->connect();
    for (const QString& sql : qdl::splitSqlScript(coursestest::coursesSchemaScript()))
      ddl->executeImmediate(sql);
    ddl->executeImmediate(QStringLiteral("insert into KURS (ID, RVS, VKEY) values (1, 0, 7)"));
    for (int id = 1; id <= kParticipants; ++id)
      ddl->executeImmediate(
          QStringLiteral("insert into KURS_TEILNEHMER (ID, RVS, KURS_ID) values (%1, 0, 1)")
              .arg(100 + id));
    ddl->close();
    qdl::registerCoursesArea();
    monitor = server->connect();
    testsupport::UseForRecords(monitor.get());
  }
  // Clears the shared pointer before the fixture's members, monitor among them, are destroyed;
  // left set, it could outlive the connection it points to.
  void TearDown() override { BaseConfig.Connection = nullptr; }

  // The lesson of 9 March, 9:00 to 10:00, of participant row `teilnehmer`, on `connection`.
  static std::unique_ptr<TKurs_Teilnehmer_Anwesend> lesson(db::Connection* connection,
                                                           int teilnehmer) {
    auto attendance = qdl::createRecord<TKurs_Teilnehmer_Anwesend>(connection);
    attendance->Reset();
    attendance->KURS_TEILNEHMER_ID = teilnehmer;
    attendance->DATUM = QDate(2026, 3, 9);
    attendance->UHRZEIT_VON = 540;
    attendance->UHRZEIT_BIS = 600;
    attendance->SetModified(true);
    return attendance;
  }

  // Whether another attachment waits on the lock of a participant's row.
  bool otherSeatWaits() {
    // The server takes its picture of the MON$ tables once per transaction, so each poll needs a
    // new one; within a single transaction the answer would never change. The query leaves out its
    // own connection because its text contains the very words it searches for. Those words must
    // match the locking statement of the recording, or the wait is never noticed.
    monitor->startTransaction();
    auto query = monitor->prepare(QStringLiteral(
        "select count(*) from MON$STATEMENTS where MON$STATE = 1 and MON$ATTACHMENT_ID <> "
        "CURRENT_CONNECTION and MON$SQL_TEXT containing 'update KURS_TEILNEHMER set RVS'"));
    query->open();
    const bool waiting = query->next() && query->value(0).toInt() > 0;
    query->close();
    monitor->commit();
    return waiting;
  }

  // Lessons stored per participant row, in the order of the rows.
  QStringList lessonsPerParticipant() {
    // The left join keeps participants without a lesson, and count(a.ID) gives them 0 because it
    // skips NULL. A missing lesson thus reads "105|0" instead of dropping out of the list.
    return coursestest::queryRows(
        *monitor, QStringLiteral("select t.ID, count(a.ID) from KURS_TEILNEHMER t left join "
                                 "KURS_TEILNEHMER_ANWESEND a on a.KURS_TEILNEHMER_ID = t.ID "
                                 "group by t.ID order by t.ID"));
  }

  // Declared before monitor, so it is destroyed after it: the connection goes before the database
  // it belongs to.
  std::optional<testsupport::TestServerDatabase> server;
  std::unique_ptr<db::Connection> monitor;
};

TEST_F(AttendanceSeats, TheSecondSeatWaitsForTheFirstAndIsToldTheLessonIsThere) {
  auto first = server->connect();
  auto second = server->connectWaiting();
  auto one = lesson(first.get(), 101);
  auto two = lesson(second.get(), 101);
  // The first seat has looked and written, not yet committed.
  first->startTransaction();
  // Started inside the test's own transaction, the recording leaves that transaction open; its
  // lock lasts until the commit further down.
  const qdl::AttendanceRecording firstOutcome = qdl::recordAttendanceOnce(*one);
  ASSERT_EQ(firstOutcome.Result, TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_FALSE(firstOutcome.AlreadyRecorded);

  qdl::AttendanceRecording secondOutcome;
  // Runs on its own thread because the call blocks until the first seat commits. secondOutcome is
  // written there and read here only after join, so it needs no lock.
  std::thread seat([&] { secondOutcome = qdl::recordAttendanceOnce(*two); });
  const QDeadlineTimer deadline(30000);  // the bound of a hang, not a wait for the clock
  bool seen = false;
  // Ends as soon as the wait is seen or after 30 seconds. Committing earlier could let the second
  // seat start late and pass without ever having waited.
  while (!(seen = otherSeatWaits()) && !deadline.hasExpired()) {
  }
  // Must not be an ASSERT: returning here would destroy a running std::thread, which ends the
  // whole program, and would skip the commit the seat is waiting for.
  EXPECT_TRUE(seen) << "the second seat never waited for the first one";
  first->commit();
  seat.join();
  EXPECT_EQ(secondOutcome.Result, TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_TRUE(secondOutcome.AlreadyRecorded);
  EXPECT_EQ(lessonsPerParticipant().first(), QStringLiteral("101|1"));
  // No transaction was started for this seat by the test, so the recording has to finish the one
  // it opened itself.
  EXPECT_FALSE(second->inTransaction());
}

TEST_F(AttendanceSeats, SeatsEnteringTheSameLessonsAtOnceStoreEachOnce) {
  constexpr int kSeats = 3;
  // Each thread writes to its own Seat only, and the totals are read after the joins, so no lock
  // is needed.
  struct Seat {
    std::unique_ptr<db::Connection> connection;
    int written = 0;
    int alreadyThere = 0;
    QStringList failures;
  };
  // Filled completely before the first thread starts and never resized, so the references held by
  // the threads stay valid.
  std::array<Seat, kSeats> seats;
  for (Seat& seat : seats) seat.connection = server->connectWaiting();
  std::vector<std::thread> threads;
  for (Seat& seat : seats)
    threads.emplace_back([&seat] {
      for (int teilnehmer = 101; teilnehmer <= 100 + kParticipants; ++teilnehmer) {
        auto attendance = lesson(seat.connection.get(), teilnehmer);
        const qdl::AttendanceRecording outcome = qdl::recordAttendanceOnce(*attendance);
        if (outcome.Result != TBaseResult::bcOK)
          seat.failures << QString::number(teilnehmer);
        else if (outcome.AlreadyRecorded)
          ++seat.alreadyThere;
        else
          ++seat.written;
      }
    });
  for (std::thread& thread : threads) thread.join();

  int written = 0;
  for (const Seat& seat : seats) {
    EXPECT_THAT(seat.failures, testing::IsEmpty());
    // Every attempt must end as written or as already there: 10 per seat, whatever the split.
    EXPECT_EQ(seat.written + seat.alreadyThere, kParticipants);
    written += seat.written;
  }
  // Three seats make 30 attempts; 10 of them may write and the other 20 have to find the lesson
  // recorded.
  EXPECT_EQ(written, kParticipants);
  QStringList once;
  for (int teilnehmer = 101; teilnehmer <= 100 + kParticipants; ++teilnehmer)
    once << QStringLiteral("%1|1").arg(teilnehmer);
  EXPECT_EQ(lessonsPerParticipant(), once);
}

}  // namespace test_attendance_seats
