/*
 * Checks the text of SQL conditions and clauses, first against expected strings and then by
 * running the conditions on an embedded Firebird database. The string tests cover wildcards, case
 * folding, quoting, numbers and dates for the different server types, and the joining of where and
 * order by parts. The database tests share one table that is filled once for the suite, and they
 * compare the set of ids a condition finds with the rows it should find. The server type and the
 * default locale are process-wide, so a test that changes one of them has the old value put back.
 */
#include "framework/sql/uSqlConditions.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include <set>

namespace test_sql_conditions {

using enum TServerType;

// Every case sets the server type it writes for; the program's current one comes back after.
class SqlConditionsTest : public ::testing::Test {
 protected:
  void SetUp() override { savedType_ = CurrentServerType; }
  void TearDown() override { CurrentServerType = savedType_; }

 private:
  TServerType savedType_ = stInterBase;
};

// One call of BuildSqlCondition and the text it must give. With fieldFolded the field is taken as
// already in upper case, so only the value is folded and no upper() is put around the field. With
// caseSensitive neither side is folded.
struct ConditionCase {
  const char* name;
  const char* op;
  const char* value;
  bool fieldFolded;
  bool caseSensitive;
  TServerType type;
  const char* expected;
};

// For "like", a leading * or & becomes %, and a % is added at the end unless the value has its
// own. So *o'b is folded to *O'B, its apostrophe is doubled, and it ends as '%O''B%'. Oracle
// stores empty text as NULL, which no = or <> comparison matches, so its conditions add a NULL
// test; a value of spaces alone counts as empty there too. The operator is written as it was
// given, so LIKE stays in capitals.
const ConditionCase kConditionCases[] = {
    {"like matches from the start, folded on both sides", "like", "mü", false, false, stInterBase,
     "upper(NAME) like 'MÜ%'"},
    {"asterisk matches anywhere, apostrophe doubled", "like", "*o'b", false, false, stOracle,
     "upper(NAME) like '%O''B%'"},
    {"ampersand matches anywhere", "like", "&mü", false, false, stSqlServer,
     "upper(NAME) like '%MÜ%'"},
    {"own wildcard at the end is kept", "LIKE", "ab%", false, true, stInterBase, "NAME LIKE 'ab%'"},
    {"asterisk and own wildcard", "like", "*ab%", false, true, stInterBase, "NAME like '%ab%'"},
    {"sharp s stays one character, folded field stays", "like", "straße", true, false, stInterBase,
     "NAME like 'STRAßE%'"},
    {"Oracle empty text is also NULL", "=", "", false, true, stOracle,
     "((NAME = '') or (NAME is null))"},
    {"Oracle empty text differs", "<>", "  ", false, true, stOracle,
     "((NAME <> '  ') or (NAME is not null))"},
    {"empty text elsewhere", "=", "", false, true, stSqlServer, "NAME = ''"},
    {"value cannot leave its quotes", "=", "x' or '1'='1", false, true, stInterBase,
     "NAME = 'x'' or ''1''=''1'"},
    {"MySQL doubles backslashes too", "=", "a\\' or 1=1 -- ", false, true, stMySql,
     "NAME = 'a\\\\'' or 1=1 -- '"},
    {"backslash is plain text elsewhere", "=", "a\\b", false, true, stOracle, "NAME = 'a\\b'"},
};

TEST_F(SqlConditionsTest, TextConditionsPerServerType) {
  for (const ConditionCase& c : kConditionCases) {
    SCOPED_TRACE(c.name);
    // Converted to std::string so that the comparison with the const char* looks at the
    // characters, and a failure prints readable text.
    EXPECT_EQ(BuildSqlCondition(QStringLiteral("NAME"), QString::fromUtf8(c.op),
                                QString::fromUtf8(c.value), c.fieldFolded, c.caseSensitive, c.type)
                  .toStdString(),
              c.expected);
  }
}

TEST_F(SqlConditionsTest, CurrentServerTypeDecidesWhenNoneIsGiven) {
  SetServerType(stOracle);
  EXPECT_EQ(BuildSqlEqualsText(QStringLiteral("NAME"), QString()).toStdString(),
            "((NAME = '') or (NAME is null))");
  // The C++ literal stands for a\b. Oracle reads the backslash as plain text, while MySQL takes it
  // as an escape character, so the same value needs a second one after the switch below.
  EXPECT_EQ(qdl::quoteSqlValue(QStringLiteral("a\\b")).toStdString(), "'a\\b'");
  SetServerType(stMySql);
  EXPECT_EQ(qdl::quoteSqlValue(QStringLiteral("a\\b")).toStdString(), "'a\\\\b'");
}

TEST_F(SqlConditionsTest, NumbersAndDatesAreWrittenTheSameInEveryLocale) {
  const QLocale savedLocale;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Day, month, hour, minute and second all have one digit, so a padding zero would show in the
  // expected texts.
  const QDateTime march5(QDate(2024, 3, 5), QTime(9, 7, 3));
  // The conditions are built while the German locale is in force, which would otherwise bring in
  // decimal commas and grouping points. The sum 0.1 + 0.2 is slightly more than 0.3 as a double,
  // and the text must still be 0.3. Small values change to an exponent between 1.5e-5 and 1.5e-6.
  // An invalid QDateTime gives 30.12.1899 and not an empty literal.
  const std::pair<QString, const char*> cases[] = {
      {BuildSqlConditionInt(QStringLiteral("ID"), QStringLiteral(">"), -12345678901LL),
       "ID > -12345678901"},
      {BuildSqlEqualsInt(QStringLiteral("ID"), 1234567), "ID = 1234567"},
      {BuildSqlConditionFloat(QStringLiteral("F"), QStringLiteral("="), 1234567.891),
       "F = 1234567.891"},
      {BuildSqlConditionFloat(QStringLiteral("F"), QStringLiteral("<"), -0.5), "F < -0.5"},
      {BuildSqlConditionFloat(QStringLiteral("F"), QStringLiteral("="), 0.1 + 0.2), "F = 0.3"},
      {BuildSqlConditionFloat(QStringLiteral("F"), QStringLiteral("="), 1.5e-5), "F = 0.000015"},
      {BuildSqlConditionFloat(QStringLiteral("F"), QStringLiteral("="), 1.5e-6), "F = 1.5E-6"},
      {BuildSqlConditionFloat(QStringLiteral("F"), QStringLiteral("="), 1e20), "F = 1E20"},
      {BuildSqlConditionDate(QStringLiteral("D"), QStringLiteral("="), march5, true),
       "D = '5.3.2024 9:7:3'"},
      {BuildSqlEqualsDate(QStringLiteral("D"), march5, false), "D = '5.3.2024'"},
      {BuildSqlConditionDate(QStringLiteral("D"), QStringLiteral(">="), QDateTime(), false),
       "D >= '30.12.1899'"},
  };
  QLocale::setDefault(savedLocale);
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual.toStdString(), expected);
}

// A part loses a leading "where" or "and", or both as in "where and D = 4", and the white space
// around it, line breaks included. The word must stand alone, so "wherefore" and "android" stay
// whole. Blank parts drop out, and if none is left the clause is empty and restricts nothing. The
// parentheses keep an "or" inside one part from reaching into the next.
TEST(SqlClauses, WhereClauseJoinsItsPartsInParentheses) {
  const struct {
    QStringList parts;
    const char* expected;
  } cases[] = {
      {{"where A = 1", "", "B = 2", ""}, " where (A = 1) and (B = 2) "},
      {{"", "", "", ""}, ""},
      {{"  WHERE\nA = 1 ", "and B = 2", "AND\r\nC = 3", "where and D = 4"},
       " where (A = 1) and (B = 2) and (C = 3) and (D = 4) "},
      {{"wherefore = 1", "android = 2", " ", ""}, " where (wherefore = 1) and (android = 2) "},
  };
  for (const auto& c : cases) {
    // Reads exactly four parts, so every case has to fill all four, with empty strings where
    // needed.
    EXPECT_EQ(BuildWhereClause(c.parts[0], c.parts[1], c.parts[2], c.parts[3]).toStdString(),
              c.expected);
  }
}

// Works like the where clause: "order by" or a lone "by" is removed from the front of a part, even
// with a line break between the words, while "ordernr" stays. The parts are joined with commas,
// and the result has a leading space but no trailing one.
TEST(SqlClauses, OrderByClauseListsItsParts) {
  const struct {
    QStringList parts;
    const char* expected;
  } cases[] = {
      {{"order by NAME", "ID", "", ""}, " order by NAME, ID"},
      {{"", "", "", ""}, ""},
      {{"ORDER\nBY NAME desc", " by ID", "", "ordernr"}, " order by NAME desc, ID, ordernr"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildOrderByClause(c.parts[0], c.parts[1], c.parts[2], c.parts[3]).toStdString(),
              c.expected);
  }
}

// The conditions run on a real UTF8 database, so that the fold, the quoting and the number and
// date texts are checked by the server that reads them.
class SqlConditionsOnDatabase : public SqlConditionsTest {
 protected:
  // Runs once for the whole suite, which works because the tests only read the table. Each value
  // is derived from the row's position: row 3 has BETRAG 3703.5, TAG 7 March 2024 and TERMIN
  // 9:07:05 on 5 March.
  static void SetUpTestSuite() {
    database_ = new testsupport::TestDatabase;
    database_->execute(
        QStringLiteral("create table NAMEN (ID integer not null primary key, NAME varchar(40), "
                       "BETRAG double precision, TAG date, TERMIN timestamp)"));
    // The ids 1 to 6 follow this order, and the expected sets further down rely on it.
    const QStringList names = {QStringLiteral("O'Brien"), QStringLiteral("Müller"),
                               QStringLiteral("Straße"),  QStringLiteral("MUELLER"),
                               QStringLiteral("a\\b"),    QStringLiteral("Möller")};
    auto connection = database_->connect();
    auto insert = connection->prepare(QStringLiteral(
        "insert into NAMEN (ID, NAME, BETRAG, TAG, TERMIN) values (:ID, :NAME, :BETRAG, :TAG, "
        ":TERMIN)"));
    for (int i = 0; i < names.size(); ++i) {
      insert->setParam(QStringLiteral("ID"), i + 1);
      insert->setParam(QStringLiteral("NAME"), names.at(i));
      insert->setParam(QStringLiteral("BETRAG"), 1234.5 * (i + 1));
      insert->setParam(QStringLiteral("TAG"), QDate(2024, 3, 5).addDays(i));
      insert->setParam(QStringLiteral("TERMIN"),
                       QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)).addSecs(i));
      insert->execute();
    }
  }
  static void TearDownTestSuite() {
    delete database_;
    database_ = nullptr;
  }

  // Runs the condition on a connection of its own and collects the ids in a set, so the order in
  // which the server returns the rows does not matter. An empty condition would give no where
  // clause and so all six ids.
  static std::set<int> idsWhere(const QString& condition) {
    auto connection = database_->connect();
    auto query =
        connection->prepare(QStringLiteral("select ID from NAMEN") + BuildWhereClause(condition));
    std::set<int> ids;
    query->open();
    while (query->next()) ids.insert(query->value(0).toInt());
    return ids;
  }

  static testsupport::TestDatabase* database_;
};

testsupport::TestDatabase* SqlConditionsOnDatabase::database_ = nullptr;

// In a condition the value is folded by the program and the field by the server's upper(). If the
// two disagreed on a single letter, a row holding that letter would not be found, so both are
// compared over accented, Greek, Cyrillic and ligature characters.
TEST_F(SqlConditionsOnDatabase, FoldMatchesTheServersUpper) {
  const QStringList texts = {QStringLiteral("müller straße"),  QStringLiteral("ÄÖÜ äöü ß ẞ"),
                             QStringLiteral("élan café àçè"),  QStringLiteral("ñandú øæå ÿ µ"),
                             QStringLiteral("ǆemal ﬁn"),       QStringLiteral("ёлка σοφός"),
                             QStringLiteral("plain ASCII 123")};
  auto connection = database_->connect();
  // The cast gives the parameter a type, which the server could not derive from upper(:T) alone.
  // The table rdb$database has exactly one row, so each text gives one result.
  auto query = connection->prepare(
      QStringLiteral("select upper(cast(:T as varchar(100))) from rdb$database"));
  for (const QString& text : texts) {
    query->setParam(QStringLiteral("T"), text);
    query->open();
    ASSERT_TRUE(query->next());
    EXPECT_EQ(qdl::sqlUpperCase(text).toStdString(), query->value(0).toString().toStdString());
    // Closes the cursor so that the same prepared statement can be opened again with the next
    // text.
    query->close();
  }
}

TEST_F(SqlConditionsOnDatabase, ConditionsFindTheirRows) {
  const auto like = [](const char* value) {
    return BuildSqlCondition(QStringLiteral("NAME"), QStringLiteral("like"),
                             QString::fromUtf8(value), false, false, stInterBase);
  };
  // The same moment as row 1's TERMIN, and on the same day as its TAG, so an offset of n days or
  // seconds leads to row n + 1.
  const QDateTime termin(QDate(2024, 3, 5), QTime(9, 7, 3));
  // "&ll" finds Müller, MUELLER and Möller, which are rows 2, 4 and 6, while "mü" finds only row 2
  // because ü is not treated as UE. The value with "or '1'='1" stays one literal and finds
  // nothing. Four days after 5 March is 9 March, the TAG of row 5, so >= gives rows 5 and 6.
  const struct {
    QString condition;
    std::set<int> ids;
  } cases[] = {
      {like("o'b"), {1}},
      {like("mü"), {2}},
      {like("*ße"), {3}},
      {like("&ll"), {2, 4, 6}},
      {like("x' or '1'='1"), {}},
      {BuildSqlEqualsText(QStringLiteral("NAME"), QStringLiteral("a\\b")), {5}},
      {BuildSqlConditionFloat(QStringLiteral("BETRAG"), QStringLiteral("="), 1234.5 * 3), {3}},
      {BuildSqlEqualsDate(QStringLiteral("TAG"), termin.addDays(1), false), {2}},
      {BuildSqlConditionDate(QStringLiteral("TAG"), QStringLiteral(">="), termin.addDays(4), false),
       {5, 6}},
      {BuildSqlConditionDate(QStringLiteral("TERMIN"), QStringLiteral(">="), termin.addSecs(4),
                             true),
       {5, 6}},
      {BuildSqlEqualsDate(QStringLiteral("TERMIN"), termin.addSecs(2), true), {3}},
  };
  SetServerType(stInterBase);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition.toStdString());
    EXPECT_EQ(idsWhere(c.condition), c.ids);
  }
}

}  // namespace test_sql_conditions
