// Conditions on long lists of keys, checked against a real embedded database.

#include "framework/sql/uIdLists.h"
#include "platform/sql/SqlError.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

namespace test_id_lists {

using enum TServerType;

// Builds an arithmetic sequence, so idRange(1, 4000, 2) is 1, 3, 5 up to 7999; a count of 0 gives
// an empty list.
QList<int> idRange(int first, int count, int step = 1) {
  QList<int> ids;
  for (int i = 0; i < count; ++i) ids.append(first + i * step);
  return ids;
}

TEST(IdLists, ConditionText) {
  const QLocale saved;
  // German number formatting groups digits with points. An id written through the default locale
  // would come out as 1.234.567 and no longer be one number in SQL.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QString field = QStringLiteral("T.ID");
  // SQL has no valid empty "in ()", so an empty list must become a condition that is false for
  // every row.
  EXPECT_EQ(qdl::buildIdListCondition(field, QList<int>{}, stInterBase), QStringLiteral("1 = 0"));
  EXPECT_EQ(qdl::buildIdListCondition(field, QStringList{}, stInterBase), QStringLiteral("1 = 0"));
  EXPECT_EQ(qdl::buildIdListCondition(field, QList<int>{1234567, -3}, stInterBase),
            QStringLiteral("(T.ID in (1234567,-3))"));
  EXPECT_EQ(qdl::buildIdListCondition(
                field, QStringList{QStringLiteral("O'Brien"), QStringLiteral("a\\b")}, stMySql),
            QStringLiteral("(T.ID in ('O''Brien','a\\\\b'))"));
  QLocale::setDefault(saved);
}

TEST(IdLists, ChunksStayWithinTheServersLimit) {
  struct ChunkCase {
    TServerType type;
    int count;
    int chunks;
  };
  // The counts sit on both sides of each limit. For stInterBase, 1500 ids fit one list, 1501 need
  // two, and 4000 need three: 1500, 1500 and 1000.
  for (const ChunkCase& c : {ChunkCase{stInterBase, 1500, 1}, ChunkCase{stInterBase, 1501, 2},
                             ChunkCase{stInterBase, 4000, 3}, ChunkCase{stOracle, 1000, 1},
                             ChunkCase{stOracle, 1001, 2}}) {
    SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << ", " << c.count);
    const QString text =
        qdl::buildIdListCondition(QStringLiteral("T.ID"), idRange(1, c.count), c.type);
    EXPECT_EQ(text.count(QStringLiteral(" in (")), c.chunks);
    EXPECT_EQ(text.count(QStringLiteral(" or ")), c.chunks - 1);
    EXPECT_TRUE(text.startsWith(u'(') && text.endsWith(QStringLiteral("))")));
  }
}

class IdListsDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    database.execute(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL, VKEY VARCHAR(12))"));
    database.execute(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
                       "  WHILE (I <= 5000) DO BEGIN\n"
                       "    INSERT INTO T (ID, VKEY) VALUES (:I, 'K''' || :I); I = I + 1;\n"
                       "  END\n"
                       "END"));
    connection = database.connect();
  }

  // The condition goes behind "where" without added parentheses, so it has to hold together by
  // itself.
  int count(const QString& condition) {
    const QString sql = QStringLiteral("select count(*) from T where ") + condition;
    auto statement = connection->prepare(sql);
    statement->open();
    statement->next();
    return statement->value(0).toInt();
  }

  testsupport::TestDatabase database;
  // Declared after the database, so it is destroyed first.
  std::unique_ptr<db::Connection> connection;
};

TEST_F(IdListsDatabaseTest, FourThousandIdsAreAcceptedAndMatchExactly) {
  // Every odd number up to 7999: 2500 of them are rows.
  const QList<int> ids = idRange(1, 4000, 2);
  QStringList numbers;
  for (int id : ids) numbers.append(QString::number(id));
  const QString plain = QStringLiteral("T.ID in (") + numbers.join(u',') + u')';
  EXPECT_THROW(count(plain), db::SqlError) << "the server took one IN list of 4000 values";

  EXPECT_EQ(count(qdl::buildIdListCondition(QStringLiteral("T.ID"), ids, stInterBase)), 2500);
  // The odd ids from 4001 to 4999 are 500 rows. Without the outer parentheses the "and" would bind
  // to the last list alone, and the earlier lists would still match all 2500.
  EXPECT_EQ(count(qdl::buildIdListCondition(QStringLiteral("T.ID"), ids, stInterBase) +
                  QStringLiteral(" and T.ID > 4000")),
            500);
  EXPECT_EQ(count(qdl::buildIdListCondition(QStringLiteral("T.ID"), QList<int>{}, stInterBase)), 0);
}

TEST_F(IdListsDatabaseTest, FourThousandTextKeysWithApostrophesMatchExactly) {
  QStringList keys;
  for (int id = 1001; id <= 5000; ++id) keys.append(QStringLiteral("K'%1").arg(id));
  // This key is no row's VKEY. If its apostrophe ended the literal, "or 1=1" would become part of
  // the condition and rows beyond the expected 4000 could match.
  keys.append(QStringLiteral("K'9999' or 1=1 --"));
  EXPECT_EQ(count(qdl::buildIdListCondition(QStringLiteral("T.VKEY"), keys, stInterBase)), 4000);
}

}  // namespace test_id_lists
