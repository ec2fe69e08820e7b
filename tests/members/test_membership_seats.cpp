// Two seats on the loopback server saving memberships at the same moment never share a number:
// member numbers queue on a row lock, membership numbers on their unique index.

#include "framework/data/uSchemaRegistry.h"
#include "members/MembersService.h"
#include "tests/members/MembersTestDatabase.h"
#include "tests/support/RecordConfig.h"

#include <QtCore/QDeadlineTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace test_membership_seats {

class MembershipsSeats : public testing::Test {
 protected:
  void SetUp() override {
    server = testsupport::TestServerDatabase::create();
    if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
    auto ddl = server->connect();
    for (const QString& sql : qdl::splitSqlScript(memberstest::membersSchemaScript()))
      ddl->executeImmediate(sql);
    ddl->executeImmediate(
        QStringLiteral("insert into ADRESSE (ID, RVS, VKEY, NAME1) values (1, 0, 'A', 'Rossi')"));
    ddl->close();
    first = server->connect();
    second = server->connectWaiting();
    testsupport::UseForRecords(first.get());
  }
  void TearDown() override { BaseConfig.Connection = nullptr; }

  static std::unique_ptr<TMitgliedschaft> newMembership(db::Connection* connection, int number) {
    auto membership = qdl::createRecord<TMitgliedschaft>(connection);
    membership->VKey = QString::number(number);
    membership->SetModified(true);
    for (int main : {1, 0}) {
      membership->Adressen->NewRow();
      membership->Adressen->ADRESSE_ID = 1;
      membership->Adressen->HAUPTADRESSE = main;
      membership->Adressen->PostRow();
    }
    return membership;
  }

  // Whether another attachment runs the member-number lock, that is, waits for it.
  bool otherSeatWaitsForTheLock(db::Connection& monitor) {
    // The monitoring tables are a snapshot per transaction: each look takes a new one.
    monitor.startTransaction();
    auto query = monitor.prepare(QStringLiteral(
        "select count(*) from MON$STATEMENTS where MON$STATE = 1 and MON$ATTACHMENT_ID <> "
        "CURRENT_CONNECTION and MON$SQL_TEXT containing 'with lock'"));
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

TEST_F(MembershipsSeats, PersonsSavedAtOnceGetDistinctMemberNumbers) {
  auto held = newMembership(first.get(), 1);
  ASSERT_EQ(held->StartTransaction(), TBaseResult::bcOK);
  ASSERT_EQ(held->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  // The second seat saves while the first one's transaction still holds the lock.
  auto waiting = newMembership(second.get(), 2);
  TBaseResult secondResult = TBaseResult::bcUnknownError;
  std::thread seat([&] { secondResult = waiting->WriteData(); });

  auto monitor = server->connect();
  const QDeadlineTimer deadline(30000);  // the bound of a hang, not a wait for the clock
  bool seen = false;
  while (!(seen = otherSeatWaitsForTheLock(*monitor)) && !deadline.hasExpired()) {
  }
  EXPECT_TRUE(seen) << "the second seat never waited for the lock";
  EXPECT_EQ(held->EndTransaction(TBaseResult::bcOK), TBaseResult::bcOK);
  seat.join();
  ASSERT_EQ(secondResult, TBaseResult::bcOK) << LastErrorText.toStdString();

  EXPECT_THAT(memberstest::queryRows(*monitor, QStringLiteral("select MITGLIEDSNUMMER from "
                                                              "MITGLIEDSCHAFT_ADRESSE order by 1")),
              testing::ElementsAre("1", "2", "3", "4"));
  monitor->close();
}

TEST_F(MembershipsSeats, AMembershipNumberTakenMeanwhileIsTakenAgainOnce) {
  auto one = newMembership(first.get(), 0);
  auto two = newMembership(second.get(), 0);
  // Both seats propose the same number before either saves.
  one->VKey = QString::number(one->GetNextNumber());
  two->VKey = QString::number(two->GetNextNumber());
  ASSERT_EQ(one->VKey, two->VKey);
  ASSERT_EQ(one->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  const TBaseResult result = two->WriteDataNumbered([&] {
    two->VKey = QString::number(two->GetNextNumber());
    return true;
  });
  ASSERT_EQ(result, TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_THAT(memberstest::queryRows(*first, QStringLiteral("select VKEY from MITGLIEDSCHAFT "
                                                            "order by 1")),
              testing::ElementsAre("1", "2"));
}

}  // namespace test_membership_seats
