#include "platform/grid/GridFilter.h"

#include <gtest/gtest.h>

namespace test_grid_filter {

// Texts outside the Basic Multilingual Plane are surrogate pairs in a QString: a like pattern
// has to treat each pair as one character, both as a literal and under "_".
TEST(GridFilterTest, LikeMatchesCharactersOutsideTheBasicPlane) {
  const QString smile = QString::fromUtf8("\U0001F600");         // emoji
  const QString cjk = QString::fromUtf8("\U0002000B");           // CJK extension B
  const QString deseretUpper = QString::fromUtf8("\U00010400");  // has a lower case form
  const QString deseretLower = QString::fromUtf8("\U00010428");
  const struct Case {
    const char* what;
    QString pattern;
    QString value;
    bool like;
  } cases[] = {
      {"emoji alone", smile, smile, true},
      {"emoji before a wildcard", smile + u'%', smile + QStringLiteral(" Geburtstag"), true},
      {"emoji inside a text", QStringLiteral("%") + smile + u'%',
       QStringLiteral("ab") + smile + u'c', true},
      {"emoji is not another emoji", smile, QString::fromUtf8("\U0001F601"), false},
      {"rare CJK character", u'%' + cjk + u'%', QStringLiteral("Herr ") + cjk + QStringLiteral("x"),
       true},
      {"underscore takes a whole pair", QStringLiteral("a_b"), QStringLiteral("a") + smile + u'b',
       true},
      {"two underscores are two characters", QStringLiteral("__"), smile, false},
      {"one underscore is one character", QStringLiteral("_"), cjk, true},
      {"case ignored outside the basic plane", deseretUpper + u'%', deseretLower + u'x', true},
      {"special characters next to a pair stay literal", smile + QStringLiteral(".*"),
       smile + QStringLiteral("xy"), false},
      {"and match themselves", smile + QStringLiteral(".*"), smile + QStringLiteral(".*"), true},
  };
  for (const Case& c : cases) {
    const grid::FilterCondition like(grid::FilterOperator::foLike, c.pattern);
    const grid::FilterCondition notLike(grid::FilterOperator::foNotLike, c.pattern);
    EXPECT_EQ(like.Matches(c.value), c.like) << c.what;
    EXPECT_EQ(notLike.Matches(c.value), !c.like) << c.what;
  }
}

}  // namespace test_grid_filter
