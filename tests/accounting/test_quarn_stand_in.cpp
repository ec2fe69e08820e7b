// The accounting system's Firebird stand-in that the accounting, address and shell tests share:
// its key functions as the program selects them from dual, and its seed.

#include "tests/support/AreaDatabase.h"
#include "tests/support/QuarnStandIn.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_quarn_stand_in {

class QuarnStandIn : public ::testing::Test {
 protected:
  QStringList rows(const QString& sql) { return testsupport::queryRows(*quarn, sql); }
  QString value(const QString& sql) { return testsupport::queryValue(*quarn, sql).toString(); }
  // The last value of a sequence, without drawing one.
  qint64 sequence(const char* name) {
    // A step of 0 makes gen_id report the value without moving it. The name goes into the text
    // because SQL can't bind an identifier as a parameter.
    return testsupport::queryValue(*quarn, QStringLiteral("select gen_id(%1, 0) from rdb$database")
                                               .arg(QString::fromLatin1(name)))
        .toLongLong();
  }

  testsupport::QuarnStandIn standIn;
  // Must stay below standIn: members are built in order and destroyed in reverse, so the
  // connection goes first.
  std::unique_ptr<db::Connection> quarn = standIn.connect();
};

TEST_F(QuarnStandIn, EachKeyFunctionMovesOnlyItsOwnSequence) {
  const qint64 customers = sequence("KUNDEN_SEQ");
  const qint64 addresses = sequence("ADRESSEN_SEQ");
  // The key comes back as text, padded with zeros to 11 digits: a sequence at 41 gives
  // "00000000042".
  EXPECT_EQ(value(QStringLiteral("SELECT KUNDEN_SEQ_VO ID FROM dual")),
            QStringLiteral("%1").arg(customers + 1, 11, 10, QLatin1Char('0')));
  EXPECT_EQ(value(QStringLiteral("Select Kunden_SEQ_VO NewID from dual")),
            QStringLiteral("%1").arg(customers + 2, 11, 10, QLatin1Char('0')));
  EXPECT_EQ(sequence("ADRESSEN_SEQ"), addresses);
  EXPECT_EQ(value(QStringLiteral("SELECT ADRESSEN_SEQ_VO ID FROM dual")).toLongLong(),
            addresses + 1);
  EXPECT_EQ(sequence("KUNDEN_SEQ"), customers + 2);
}

TEST_F(QuarnStandIn, SeedHoldsTwoCompaniesTheirYearsAndTheMainCurrency) {
  EXPECT_THAT(rows(QStringLiteral("select FIRMAID, JAHRKODE from JAHRE where JAHRTYP = 2 order "
                                  "by FIRMAID, JAHRKODE")),
              testing::ElementsAre("001|20232023", "001|20242024", "002|20232023", "002|20242024"));
  EXPECT_THAT(
      rows(QStringLiteral(
          "select WAEHRKODE from WAEHRUNGEN where FIRMAID = '001' and WAEHRHAUPTWAEHRUNG = 1")),
      testing::ElementsAre("EUR"));
}

}  // namespace test_quarn_stand_in
