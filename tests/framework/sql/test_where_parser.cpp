// The WHERE parser on the texts the program's condition builders write.

#include "framework/sql/uIdLists.h"
#include "framework/sql/uSQLWhereParser.h"
#include "framework/sql/uSqlConditions.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Internal linkage: other test files may print entries their own way.
static bool operator==(const TSQLWhereParserEntry& a, const TSQLWhereParserEntry& b) {
  return a.Table == b.Table && a.Field == b.Field && a.Operator == b.Operator && a.Value == b.Value;
}
// gtest finds PrintTo and the comparison by argument-dependent lookup, so both stand outside the
// test namespace. Without PrintTo a failed comparison would show the entries as raw bytes.
static void PrintTo(const TSQLWhereParserEntry& entry, std::ostream* out) {
  *out << '(' << entry.Table << ", " << entry.Field << ", " << entry.Operator << ", \""
       << entry.Value << "\")";
}

namespace test_where_parser {

using enum TServerType;

struct ParseCase {
  const char* name;
  QString text;
  // In the order in which the conditions appear in the text; empty where the parser must find
  // nothing.
  std::vector<TSQLWhereParserEntry> expected;
};

TSQLWhereParserEntry entry(const char* table, const char* field, const char* op,
                           const char* value) {
  return {QString::fromUtf8(table), QString::fromUtf8(field), QString::fromUtf8(op),
          QString::fromUtf8(value)};
}

// Some conditions do not map one to one. A between gives two entries, >= and <=; "is null" reads
// as = with an empty value, "is not null" as <>. The % at the end of a like value is dropped but
// one at the start stays, so 'MÜ%' gives MÜ and the builder's "*mü" gives %MÜ. A column without a
// qualifier takes the last one seen: in "VKEY = 'A1' or B.X != 2 and Y <> 3", VKEY has no table
// and Y gets B.
std::vector<ParseCase> parseCases() {
  const QString name = QStringLiteral("ADRESSE.NAME1");
  // Several texts come from the condition builders themselves, so a change in how they write a
  // clause can show up here too. The words and, or between conditions leave no trace in the
  // entries, but inside a quoted value they belong to it and must not split the condition.
  return {
      {"old collation, parentheses and operators without blanks",
       QStringLiteral(" where (upper(ADRESSE.NAME1 collate PXW_INTL850) like 'MÜ%') and "
                      "(ADRESSE.ID>5)"),
       {entry("ADRESSE", "NAME1", "like", "MÜ"), entry("ADRESSE", "ID", ">", "5")}},
      {"between gives a lower and an upper bound",
       QStringLiteral("ADRESSE.GEBURTSDATUM between '1.1.2000' and '31.12.2000'"),
       {entry("ADRESSE", "GEBURTSDATUM", ">=", "1.1.2000"),
        entry("ADRESSE", "GEBURTSDATUM", "<=", "31.12.2000")}},
      {"is null", QStringLiteral("X.A is null"), {entry("X", "A", "=", "")}},
      {"empty text", QString(), {}},
      {"blank text", QStringLiteral("  where  "), {}},
      {"clause of the builders: upper() without collation, leading wildcard kept",
       BuildWhereClause(BuildSqlCondition(name, QStringLiteral("like"), QStringLiteral("*mü"),
                                          false, false, stInterBase),
                        BuildSqlConditionInt(QStringLiteral("ADRESSE.ID"), QStringLiteral(">="), 5),
                        QStringLiteral("and ADRESSE.ORT <> 'Bozen'")),
       {entry("ADRESSE", "NAME1", "like", "%MÜ"), entry("ADRESSE", "ID", ">=", "5"),
        entry("ADRESSE", "ORT", "<>", "Bozen")}},
      {"quoted value keeps apostrophes, parentheses, operators, blanks and keywords",
       BuildSqlCondition(name, QStringLiteral("="), QStringLiteral("O'Brien (upper) a=b and c"),
                         false, true, stInterBase) +
           QStringLiteral(" and ADRESSE.ID=1"),
       {entry("ADRESSE", "NAME1", "=", "O'Brien (upper) a=b and c"),
        entry("ADRESSE", "ID", "=", "1")}},
      {"date with time of day",
       BuildSqlConditionDate(QStringLiteral("KURS.BEGINN"), QStringLiteral("<"),
                             QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)), true),
       {entry("KURS", "BEGINN", "<", "5.3.2024 9:7:3")}},
      {"Oracle's empty-text condition",
       BuildSqlCondition(name, QStringLiteral("="), QString(), false, true, stOracle),
       {entry("ADRESSE", "NAME1", "=", ""), entry("ADRESSE", "NAME1", "=", "")}},
      {"unicode collation",
       QStringLiteral("upper(P.NAME collate UNICODE_CI) = 'X'"),
       {entry("P", "NAME", "=", "X")}},
      {"column without qualifier keeps the one before it; the first has none",
       QStringLiteral("VKEY = 'A1' or B.X != 2 and Y <> 3"),
       {entry("", "VKEY", "=", "A1"), entry("B", "X", "!=", "2"), entry("B", "Y", "<>", "3")}},
      {"columns that begin like the keywords are kept whole",
       QStringLiteral("and ANDERE_ID=3 and WHEREABOUTS=4"),
       {entry("", "ANDERE_ID", "=", "3"), entry("", "WHEREABOUTS", "=", "4")}},
      {"is not null does not shift the conditions that follow",
       QStringLiteral("X.A is not null and X.B = 1"),
       {entry("X", "A", "<>", ""), entry("X", "B", "=", "1")}},
      {"long ID list: one condition per chunk",
       qdl::buildIdListCondition(QStringLiteral("T.ID"), QList<int>{1, 2, 3}, stInterBase) +
           QStringLiteral(" and U.ID in (4,5)"),
       {entry("T", "ID", "in", "1,2,3"), entry("U", "ID", "in", "4,5")}},
  };
}

TEST(SQLWhereParser, SplitsConditionsIntoTableFieldOperatorAndValue) {
  for (const ParseCase& c : parseCases()) {
    // The std::string has to start the chain, because + cannot join two C strings.
    SCOPED_TRACE(std::string(c.name) + ": " + c.text.toStdString());
    TSQLWhereParser parser;
    parser.Parse(c.text);
    // ASSERT, so a wrong count ends the test before the loop could index past the expected
    // entries. The tables and fields found are printed to show where the splitting went wrong.
    ASSERT_EQ(parser.GetCount(), static_cast<int>(c.expected.size()))
        << parser.Tables().join(u'|') << " / " << parser.Fields().join(u'|');
    for (int i = 0; i < parser.GetCount(); ++i) {
      EXPECT_EQ(parser.GetEntry(i), c.expected[static_cast<size_t>(i)]) << "entry " << i;
    }
  }
}

// Each Parse() replaces what the call before it found: after two conditions on A, the single one
// on B is all that is left.
TEST(SQLWhereParser, ParsingAgainForgetsTheLastTextAndOutOfRangeEntriesAreEmpty) {
  TSQLWhereParser parser;
  parser.Parse(QStringLiteral("A.X = 1 and A.Y = 2"));
  parser.Parse(QStringLiteral("B.Z = 3"));
  ASSERT_EQ(parser.GetCount(), 1);
  EXPECT_EQ(parser.Tables(), QStringList{QStringLiteral("B")});
  // With one entry, index 1 is the first past the end. It and -1 have to give an empty entry
  // instead of an error.
  EXPECT_EQ(parser.GetEntry(1), TSQLWhereParserEntry{});
  EXPECT_EQ(parser.GetEntry(-1), TSQLWhereParserEntry{});
}

}  // namespace test_where_parser
