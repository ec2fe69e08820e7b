/*
 * Checks the rounding of doubles to decimal places, tens, hundreds or halves, and the comparison
 * of two values after rounding. One parameterised test takes its rows from a table, and each row
 * runs as a test of its own. Results are compared exactly, without a tolerance, so an expected
 * literal has to be the very double that the rounding returns.
 */
#include "base/uRoundValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace test_common_round {

struct RoundCase {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits and
  // underscores.
  const char* name;
  int mode;
  // Negative counts round left of the point: -2 turns 1250.0 into 1300.0. The value 100 selects
  // steps of 0.5 instead, so 3.25 gives 3.5 and 3.24 gives 3.0.
  int decimals;
  double value;
  double expected;
};

class RoundValueTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundValueTest, GivesTheRoundedValueExactly) {
  const RoundCase& c = GetParam();
  const double result = RoundValue(c.mode, c.decimals, c.value);
  EXPECT_EQ(result, c.expected) << c.name << ": " << result;
  // -0.0 equals 0.0, so the comparison above can't tell them apart; only the sign bit shows it.
  EXPECT_FALSE(std::signbit(result) && result == 0.0) << c.name << " gave a negative zero";
}

// Several rows pin down binary noise. 0.1 + 0.2 is stored slightly above 0.3 and must not become
// 0.31 in mode 1, while 2.340000001 is a real remainder and goes up to 2.35. Likewise 1.005 is
// stored slightly below the half and still has to give 1.01.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundValueTest,
    testing::Values(
        // commercial rounding, halves away from zero
        RoundCase{"half_up", 2, 2, 2.345, 2.35}, RoundCase{"negative_half", 2, 2, -2.345, -2.35},
        RoundCase{"binary_half_below", 2, 2, 1.005, 1.01}, RoundCase{"whole_half", 2, 0, 2.5, 3.0},
        RoundCase{"negative_whole_half", 2, 0, -2.5, -3.0},
        RoundCase{"just_below_half", 2, 2, 2.344996, 2.34},
        RoundCase{"negative_just_below_half", 2, 2, -2.344996, -2.34},
        RoundCase{"just_below_half_of_tens", 2, -1, 14.9999996, 10.0},
        RoundCase{"tens", 2, -1, -15.0, -20.0}, RoundCase{"hundreds", 2, -2, 1250.0, 1300.0},
        RoundCase{"noise_is_not_a_remainder", 2, 2, 0.1 + 0.2, 0.3},
        RoundCase{"small_negative_gives_plain_zero", 2, 2, -0.001, 0.0},
        // whole numbers stay as they are, a negative zero becomes a plain one
        RoundCase{"whole_stays", 2, 2, -15.0, -15.0},
        RoundCase{"negative_zero_gives_plain_zero", 1, 2, -0.0, 0.0},
        RoundCase{"largest_whole_of_fifteen_digits", 0, 0, 999999999999999.0, 999999999999999.0},
        // the largest doubles, whose 15 digits or double pass the largest
        RoundCase{"largest_double_stays", 2, 2, std::numeric_limits<double>::max(),
                  std::numeric_limits<double>::max()},
        RoundCase{"largest_negative_in_halves_stays", 2, 100, -std::numeric_limits<double>::max(),
                  -std::numeric_limits<double>::max()},
        // toward zero
        RoundCase{"cut_negative", 0, 2, -2.349, -2.34}, RoundCase{"cut_whole", 0, 0, -2.9, -2.0},
        RoundCase{"cut_hundreds", 0, -2, 1299.0, 1200.0},
        // away from zero
        RoundCase{"up", 1, 2, 2.341, 2.35}, RoundCase{"exact_stays", 1, 2, 2.34, 2.34},
        RoundCase{"up_negative", 1, 2, -2.341, -2.35}, RoundCase{"up_hundreds", 1, -2, 56.0, 100.0},
        RoundCase{"up_at_six_places", 1, 6, 2.3400001, 2.340001},
        RoundCase{"up_beyond_five_places", 1, 2, 2.340000001, 2.35},
        RoundCase{"noise_does_not_round_up", 1, 2, 0.1 + 0.2, 0.3},
        RoundCase{"tiny_rounds_up_to_a_unit", 1, 2, 1e-20, 0.01},
        // halves
        RoundCase{"halves_up", 2, 100, 3.37, 3.5}, RoundCase{"halves_negative", 2, 100, -3.8, -4.0},
        RoundCase{"halves_quarter_below", 2, 100, 3.24, 3.0},
        RoundCase{"halves_quarter", 2, 100, 3.25, 3.5},
        RoundCase{"halves_three_quarters", 2, 100, 3.75, 4.0},
        RoundCase{"halves_cut", 0, 100, 3.49, 3.0},
        RoundCase{"halves_cut_half", 0, 100, -3.6, -3.5},
        RoundCase{"halves_up_whole_stays", 1, 100, 3.0, 3.0},
        RoundCase{"halves_up_to_half", 1, 100, 3.1, 3.5},
        RoundCase{"halves_up_to_whole", 1, 100, 3.6, 4.0},
        // not a number
        RoundCase{"nan", 2, 2, std::numeric_limits<double>::quiet_NaN(), 0.0}),
    [](const testing::TestParamInfo<RoundCase>& param) { return std::string(param.param.name); });

// What counts is the rounded value, not the distance: 1.004 and 1.0049 both become 1.00, while
// 1.005 becomes 1.01 and so differs from 1.0049, though it lies closer.
TEST(SameValueRounded, ComparesAfterCommercialRounding) {
  EXPECT_TRUE(SameValueRounded(2, 1.004, 1.0049));
  EXPECT_TRUE(SameValueRounded(2, 0.1 + 0.2, 0.3));
  EXPECT_FALSE(SameValueRounded(2, 1.005, 1.0049));
}

}  // namespace test_common_round
