// Marking rows in one go: chunks the server accepts, one transaction, row versions and update
// audit columns raised, rows already marked left alone and counted as a shortfall, and a
// failing update changing nothing.

#include "base/uClock.h"
#include "framework/data/uMarkRows.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/TestDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_mark_rows {

const QDateTime kNow(QDate(2025, 4, 30), QTime(10, 15));

void buildMarkTable(const testsupport::TestDatabase& database) {
  auto connection = database.connect();
  connection->executeImmediate(
      "create table REPORTS (ID integer not null primary key, RVS integer, FLAG smallint, "
      "DATUM date, UPDATEUSER varchar(16), UPDATEDATE timestamp)");
  connection->startTransaction();
  auto insert = connection->prepare("insert into REPORTS (ID, RVS, FLAG) values (:ID, 3, 0)");
  for (int id = 1; id <= 2500; ++id) {
    insert->setParam("ID", id);
    insert->execute();
  }
  connection->commit();
  connection->close();
}

class MarkRows : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::UseForRecords(connection.get());
    qdl::setClock([] { return kNow; });
  }
  void TearDown() override {
    qdl::setClock(nullptr);
    BaseConfig.Connection = nullptr;
  }
  QString value(const QString& sql) {
    auto query = connection->prepare(sql);
    query->open();
    return query->next() ? query->value(0).toString() : QString();
  }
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

TEST_F(MarkRows, MarksExactlyTheGivenRowsBeyondOneInList) {
  const qdl::MarkRowsResult result = qdl::markRows(*connection, request(1, 2000));
  EXPECT_EQ(result.Result, TBaseResult::bcOK) << result.ErrorText.toStdString();
  EXPECT_EQ(result.Marked, 2000);
  EXPECT_TRUE(result.Complete());
  EXPECT_EQ(qdl::markRowsMessage(result), QString());
  EXPECT_EQ(value("select count(*) from REPORTS where FLAG = 1 and RVS = 4 and DATUM = "
                  "'2025-04-30' and UPDATEUSER = 'TESTER' and UPDATEDATE = '2025-04-30 10:15'"),
            "2000");
  EXPECT_EQ(value("select count(*) from REPORTS where FLAG = 0 and RVS = 3 and UPDATEUSER is "
                  "null"),
            "500");
  EXPECT_FALSE(connection->inTransaction());
}

TEST_F(MarkRows, RowsMarkedMeanwhileAreNotSetTwiceAndShowAsAShortfall) {
  auto other = database.connect();
  other->executeImmediate("update REPORTS set FLAG = 1, RVS = 9 where ID in (5, 6)");
  const qdl::MarkRowsResult result = qdl::markRows(*connection, request(1, 10));
  EXPECT_EQ(result.Result, TBaseResult::bcOK);
  EXPECT_EQ(result.Marked, 8);
  EXPECT_EQ(result.Expected, 10);
  EXPECT_FALSE(result.Complete());
  EXPECT_EQ(qdl::markRowsMessage(result), "Es wurden 8 von 10 Einträgen geändert.");
  EXPECT_EQ(value("select RVS from REPORTS where ID = 5"), "9");
  EXPECT_EQ(value("select DATUM from REPORTS where ID = 5"), "");

  // Written whatever they hold, every row counts.
  qdl::MarkRowsRequest all = request(1, 10);
  all.OnlyWhereDiffers = false;
  EXPECT_EQ(qdl::markRows(*connection, all).Marked, 10);
}

TEST_F(MarkRows, AFailingUpdateChangesNothingAndSaysWhy) {
  connection->executeImmediate("create exception E_MARK_REFUSED 'refused by the fixture'");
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
  EXPECT_TRUE(qdl::markRows(*connection, request(1, 0)).Complete());
  connection->startTransaction();
  EXPECT_EQ(qdl::markRows(*connection, request(1, 3)).Marked, 3);
  EXPECT_TRUE(connection->inTransaction());
  connection->rollback();
  EXPECT_EQ(value("select count(*) from REPORTS where FLAG = 1"), "0");
}

}  // namespace test_mark_rows
