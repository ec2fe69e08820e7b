#pragma once
// Rounding of amounts and quantities by mode and number of decimals.
//
// The value is taken as its decimal value to 15 significant digits (what a double holds
// reliably), so binary noise such as 0.1 + 0.2 neither rounds up nor hides a half, and it is
// rounded once. No locale takes part.

namespace qdl {

enum RoundMode {
  rmTowardZero = 0,        // cut off
  rmAwayFromZero = 1,      // any remainder rounds up
  rmHalfAwayFromZero = 2,  // commercial rounding
};

// The decimals of RoundValue that round to halves.
inline constexpr int kRoundToHalves = 100;

}  // namespace qdl

// Decimals is the number of decimals kept; negative values round to tens (-1), hundreds (-2)
// and so on; qdl::kRoundToHalves rounds to halves. A not-a-number value gives 0.
double RoundValue(int mode, int decimals, double value);

// True when both values are equal after commercial rounding to the given decimals.
bool SameValueRounded(int decimals, double a, double b);
