// Two seats on one database: an embedded file opened twice, and the loopback server. Row
// versions must stop the second seat from overwriting the first one's change.

#include "framework/sql/uConnectionGuard.h"
#include "tests/framework/data/RecordFixtures.h"

#include <gtest/gtest.h>

using namespace recordtest;

namespace test_base_seats {

// Value parameter of the suite: it picks the database both seats connect to, so the suite's tests
// run once for each value.
enum class Where { Embedded, Server };

class SeatsTest : public ::testing::TestWithParam<Where> {
 protected:
  // The steps build on each other: the database gives the params, the params open both seats, and
  // the row needs the tables. A skip or a failed ASSERT leaves SetUp at once, and the test body
  // then does not run.
  void SetUp() override {
    if (GetParam() == Where::Server) {
      server = testsupport::TestServerDatabase::create();
      if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
      params = server->params();
    } else {
      embedded = std::make_unique<testsupport::TestDatabase>();
      params = embedded->params();
    }
    // Set before the connections are created from these params. Two tests write against a row the
    // other seat has locked, and each waits this long before it gets its answer.
    params.lockTimeoutSeconds = 1;
    seatA = db::createConnection(params);
    seatA->open();
    seatB = db::createConnection(params);
    seatB->open();
    CreateTables([this](const QString& sql) { seatA->executeImmediate(sql); });
    testsupport::UseForRecords(seatA.get());

    auto adresse = qdl::createRecord<TTestAdresse>(seatA.get());
    adresse->Clear();
    adresse->VKey = QStringLiteral("K1");
    adresse->Name = QStringLiteral("Ausgang");
    ASSERT_PRED_FORMAT2(testsupport::recordOk, adresse->WriteData(), *adresse);
    id = adresse->ID;
  }

  // The same row, read by each seat.
  std::pair<std::unique_ptr<TTestAdresse>, std::unique_ptr<TTestAdresse>> loadOnBothSeats() {
    // Each record is bound to its own connection, so each holds its own copy of the row and of its
    // version.
    auto first = qdl::createRecord<TTestAdresse>(seatA.get());
    auto second = qdl::createRecord<TTestAdresse>(seatB.get());
    EXPECT_TRUE(first->FindByID(id));
    EXPECT_TRUE(second->FindByID(id));
    return {std::move(first), std::move(second)};
  }

  // Reads through a fresh record, so the answer comes from the table and not from a field still in
  // memory. It uses seat A, which also sees its own uncommitted changes: call it after
  // EndTransaction where the commit matters.
  QString storedName() {
    auto check = qdl::createRecord<TTestAdresse>(seatA.get());
    EXPECT_TRUE(check->FindByID(id));
    return check->Name;
  }

  // Members end in reverse order, so both seats are gone before the database object they are
  // connected to.
  std::unique_ptr<testsupport::TestDatabase> embedded;
  std::optional<testsupport::TestServerDatabase> server;
  db::ConnectionParams params;
  std::unique_ptr<db::Connection> seatA;
  std::unique_ptr<db::Connection> seatB;
  int id = 0;
};

TEST_P(SeatsTest, SecondSeatIsToldTheRowChangedAndTheFirstChangeStays) {
  auto [first, second] = loadOnBothSeats();

  first->Name = QStringLiteral("Sitz A");
  ASSERT_PRED_FORMAT2(testsupport::recordOk, first->WriteData(), *first);
  second->Name = QStringLiteral("Sitz B");
  // The version read by the second seat dates from before the first write, so the update finds no
  // matching row.
  EXPECT_EQ(second->WriteData(), TBaseResult::bcRecordChanged);
  EXPECT_EQ(storedName(), QStringLiteral("Sitz A"));

  // After a reload the second seat saves on top of the first change, knowingly.
  ASSERT_TRUE(second->FindByID(id));
  EXPECT_EQ(second->Name, QStringLiteral("Sitz A"));
  second->Name = QStringLiteral("Sitz B");
  EXPECT_PRED_FORMAT2(testsupport::recordOk, second->WriteData(), *second);
  EXPECT_EQ(storedName(), QStringLiteral("Sitz B"));
}

TEST_P(SeatsTest, UncommittedChangeOfTheOtherSeatMakesTheUpdateReportAChangedRow) {
  auto [first, second] = loadOnBothSeats();

  ASSERT_EQ(first->StartTransaction(), TBaseResult::bcOK);
  first->Name = QStringLiteral("Sitz A");
  ASSERT_PRED_FORMAT2(testsupport::recordOk, first->WriteData(), *first);  // not yet committed

  second->Name = QStringLiteral("Sitz B");
  EXPECT_EQ(second->WriteData(), TBaseResult::bcRecordChanged);  // after the lock time-out
  // The refused write must not leave a transaction of its own open on seat B.
  EXPECT_FALSE(seatB->inTransaction());

  EXPECT_EQ(first->EndTransaction(TBaseResult::bcOK), TBaseResult::bcOK);
  EXPECT_EQ(storedName(), QStringLiteral("Sitz A"));
}

TEST_P(SeatsTest, DeleteOfARowTheOtherSeatHoldsIsReportedAsChanged) {
  auto [first, second] = loadOnBothSeats();
  ASSERT_EQ(first->StartTransaction(), TBaseResult::bcOK);
  first->Name = QStringLiteral("Sitz A");
  ASSERT_PRED_FORMAT2(testsupport::recordOk, first->WriteData(), *first);

  EXPECT_EQ(second->DeleteData(), TBaseResult::bcRecordChanged);
  // A refused delete leaves the record object as it was, still loaded.
  EXPECT_EQ(second->State(), TRecordState::rsLoaded);
  first->EndTransaction(TBaseResult::bcOK);
  EXPECT_EQ(storedName(), QStringLiteral("Sitz A"));
}

TEST_P(SeatsTest, ReadAfterTheServerDroppedTheAttachmentReconnectsAndRepeats) {
  // Cuts seat B's attachment on the server while its connection object lives on; the read below
  // has to notice that itself.
  testsupport::killAttachment(*seatB, params);
  auto adresse = qdl::createRecord<TTestAdresse>(seatB.get());
  EXPECT_TRUE(adresse->FindByID(id));
  EXPECT_EQ(adresse->Name, QStringLiteral("Ausgang"));
  EXPECT_TRUE(seatB->isOpen());
}

// Becomes the last part of the test name, where googletest takes letters, digits and underscores
// but no blanks.
std::string whereName(const ::testing::TestParamInfo<Where>& where) {
  return where.param == Where::Server ? "Server" : "Embedded";
}

INSTANTIATE_TEST_SUITE_P(Firebird, SeatsTest, ::testing::Values(Where::Embedded, Where::Server),
                         whereName);

}  // namespace test_base_seats
