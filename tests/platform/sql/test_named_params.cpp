/*
 * Checks how SQL with named parameters is rewritten to the positional "?" form that drivers take.
 * Each case feeds one statement to the parser and compares three results: the rewritten text, the
 * name behind each "?", and the list of distinct names. The cases share no state and need no
 * database. Text in quotes and comments has to come through unchanged, since a colon there belongs
 * to the data or the remark.
 */
#include "platform/sql/NamedParams_p.h"

#include <gtest/gtest.h>

namespace test_named_params {

// For "a = :a, b = :Id_2 where id = :ID_2 or :a is null" the placeholders are A, ID_2, ID_2, A and
// the names A, ID_2.
struct NamedParamsCase {
  const char* title;
  const char* sql;
  const char* expectedSql;
  // One entry per "?" in the order of the text, repeats included, so a value can be bound by
  // position.
  QStringList placeholders;
  // Each upper-cased name once, in the order of first appearance.
  QStringList names;
};

class NamedParamsTest : public testing::TestWithParam<NamedParamsCase> {};

TEST_P(NamedParamsTest, ReplacesNamesOutsideQuotesAndComments) {
  const NamedParamsCase& c = GetParam();
  const db::ParsedSql parsed = db::parseNamedParams(QString::fromUtf8(c.sql));
  EXPECT_EQ(parsed.sql, QString::fromUtf8(c.expectedSql));
  EXPECT_EQ(parsed.placeholders, c.placeholders);
  EXPECT_EQ(parsed.names, c.names);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamedParamsTest,
    testing::Values(
        NamedParamsCase{"none", "select 1 from rdb$database", "select 1 from rdb$database", {}, {}},
        NamedParamsCase{"upper-cased and repeated",
                        "update t set a = :a, b = :Id_2 where id = :ID_2 or :a is null",
                        "update t set a = ?, b = ? where id = ? or ? is null",
                        {"A", "ID_2", "ID_2", "A"},
                        {"A", "ID_2"}},
        NamedParamsCase{
            "dollar inside a name", "select :x$1 from t", "select ? from t", {"X$1"}, {"X$1"}},
        NamedParamsCase{"string literal with doubled quote",
                        "select ':no', 'it''s :no' from t where a = :yes",
                        "select ':no', 'it''s :no' from t where a = ?",
                        {"YES"},
                        {"YES"}},
        NamedParamsCase{"quoted identifier",
                        "select \"a:b\" from t where x=:x",
                        "select \"a:b\" from t where x=?",
                        {"X"},
                        {"X"}},
        NamedParamsCase{"line comment",
                        "select a -- :no\nfrom t where b = :b",
                        "select a -- :no\nfrom t where b = ?",
                        {"B"},
                        {"B"}},
        NamedParamsCase{"block comment",
                        "select /* :no\n:no */ a from t where b=:b",
                        "select /* :no\n:no */ a from t where b=?",
                        {"B"},
                        {"B"}},
        NamedParamsCase{"double colon is a literal colon",
                        "select ::x, :y from t",
                        "select :x, ? from t",
                        {"Y"},
                        {"Y"}},
        NamedParamsCase{
            "colon without a name", "select a[1:2], : from t", "select a[1:2], : from t", {}, {}},
        NamedParamsCase{
            "unterminated literal keeps the rest", "select 'abc :x", "select 'abc :x", {}, {}},
        NamedParamsCase{"umlauts around a parameter",
                        "update t set name = 'Größe' where id=:id",
                        "update t set name = 'Größe' where id=?",
                        {"ID"},
                        {"ID"}}),
    [](const testing::TestParamInfo<NamedParamsCase>& caseInfo) {
      // GoogleTest accepts only letters, digits and underscores here, so "upper-cased and
      // repeated" becomes "upper_cased_and_repeated". Titles must still differ after this
      // replacement, because test names within a suite have to be unique.
      std::string name;
      for (const char* p = caseInfo.param.title; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

}  // namespace test_named_params
