// Course numbers: the next number after the highest (a deleted one is not given again), a
// failing read raises instead of giving a number, and two seats on the server saving new
// courses at the same moment get distinct numbers.

#include "courses/CoursesService.h"
#include "framework/data/uSchemaRegistry.h"
#include "tests/courses/CoursesTestDatabase.h"
#include "tests/support/RecordConfig.h"

#include <QtCore/QDeadlineTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

using coursestest::CoursesDatabase;
using testing::ElementsAre;

namespace test_course_numbers {

std::unique_ptr<TKurs> newCourse(db::Connection* connection, int address) {
  auto course = qdl::createRecord<TKurs>(connection);
  course->SEMINARORT = QStringLiteral("Halle");
  course->Teilnehmer->NewRow();
  course->Teilnehmer->ADRESSE_ID = address;
  course->Teilnehmer->PostRow();
  course->SetModified(true);
  return course;
}

class CoursesNumbers : public testing::Test {
 protected:
  CoursesDatabase db;
};

TEST_F(CoursesNumbers, TheNextNumberFollowsTheHighestAndSkipsNoneAfterADeletion) {
  auto course = qdl::createRecord<TKurs>();
  EXPECT_EQ(course->GetNextNumber(), 1);
  for (int number : {1, 2, 3}) {
    auto saved = newCourse(&db.connection(), 0);
    saved->VKey = QString::number(number);
    ASSERT_EQ(saved->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  }
  db.execute("delete from KURS_TEILNEHMER");
  db.execute("delete from KURS where VKEY = 2");
  EXPECT_EQ(course->GetNextNumber(), 4);
}

TEST_F(CoursesNumbers, AFailingReadRaisesInsteadOfGivingANumber) {
  for (const char* table : {"KURS_BETREUER_ANWESEND", "KURS_TEILNEHMER_ANWESEND",
                            "KURS_TEILNEHMER", "KURS_BETREUER", "KURS"})
    db.execute(QStringLiteral("drop table %1").arg(QLatin1String(table)));
  auto course = qdl::createRecord<TKurs>();
  EXPECT_ANY_THROW(course->GetNextNumber());
}

// Two seats on the server: the second saves the number the first one holds uncommitted, waits
// for it, meets the unique index and takes the next number once.
class CoursesSeats : public testing::Test {
 protected:
  void SetUp() override {
    server = testsupport::TestServerDatabase::create();
    if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
    auto ddl = server->connect();
    for (const QString& sql : qdl::splitSqlScript(coursestest::coursesSchemaScript()))
      ddl->executeImmediate(sql);
    ddl->close();
    first = server->connect();
    second = server->connectWaiting();
    testsupport::UseForRecords(first.get());
  }
  void TearDown() override { BaseConfig.Connection = nullptr; }

  // Whether another attachment's insert into KURS is running, that is, waits for the number.
  static bool otherSeatWaits(db::Connection& monitor) {
    monitor.startTransaction();
    auto query = monitor.prepare(QStringLiteral(
        "select count(*) from MON$STATEMENTS where MON$STATE = 1 and MON$ATTACHMENT_ID <> "
        "CURRENT_CONNECTION and MON$SQL_TEXT containing 'insert into KURS '"));
    query->open();
    const bool waiting = query->next() && query->value(0).toInt() > 0;
    query->close();
    monitor.commit();
    return waiting;
  }

  std::optional<testsupport::TestServerDatabase> server;
  std::unique_ptr<db::Connection> first;
  std::unique_ptr<db::Connection> second;
};

TEST_F(CoursesSeats, NewCoursesSavedAtOnceGetDistinctNumbers) {
  auto one = newCourse(first.get(), 0);
  auto two = newCourse(second.get(), 0);
  ASSERT_EQ(one->StartTransaction(), TBaseResult::bcOK);
  one->VKey = QString::number(one->GetNextNumber());
  two->VKey = QString::number(two->GetNextNumber());
  ASSERT_EQ(one->VKey, two->VKey);
  ASSERT_EQ(one->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  TBaseResult secondResult = TBaseResult::bcUnknownError;
  std::thread seat([&] {
    secondResult = two->WriteDataNumbered([&] {
      two->VKey = QString::number(two->GetNextNumber());
      return true;
    });
  });
  auto monitor = server->connect();
  const QDeadlineTimer deadline(30000);  // the bound of a hang, not a wait for the clock
  bool seen = false;
  while (!(seen = otherSeatWaits(*monitor)) && !deadline.hasExpired()) {
  }
  EXPECT_TRUE(seen) << "the second seat never waited for the first one's number";
  EXPECT_EQ(one->EndTransaction(TBaseResult::bcOK), TBaseResult::bcOK);
  seat.join();
  ASSERT_EQ(secondResult, TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_THAT(
      coursestest::queryRows(*monitor, QStringLiteral("select k.VKEY, count(t.ID) from KURS k join "
                                                      "KURS_TEILNEHMER t on t.KURS_ID = k.ID group "
                                                      "by k.VKEY order by k.VKEY")),
      ElementsAre("1|1", "2|1"));
  monitor->close();
}

}  // namespace test_course_numbers
