#include "base/uRoundValue.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr int kSignificantDigits = 15;

// |value| = mantissa * 10^exponent, the mantissa holding 15 significant digits.
struct Decimal {
  bool negative = false;
  std::int64_t mantissa = 0;
  int exponent = 0;
};

// The decimal value of a finite double to 15 significant digits; to_chars ignores the locale.
Decimal decimalOf(double value) {
  char text[48];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific,
                                 kSignificantDigits - 1)
                       .ptr;
  Decimal decimal;
  const char* p = text;
  if (*p == '-') {
    decimal.negative = true;
    ++p;
  }
  for (; p != end && *p != 'e'; ++p)
    if (*p != '.') decimal.mantissa = decimal.mantissa * 10 + (*p - '0');
  int exponent = 0;
  if (p != end) std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
  decimal.exponent = exponent - (kSignificantDigits - 1);
  return decimal;
}

double valueOf(bool negative, std::int64_t mantissa, int exponent) {
  if (mantissa == 0) return 0.0;  // never a negative zero
  std::string text = negative ? "-" : "";
  text += std::to_string(mantissa);
  text += 'e';
  text += std::to_string(exponent);
  double value = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

double roundToDecimals(int mode, int decimals, double value) {
  const Decimal decimal = decimalOf(value);
  const int droppedDigits = -(decimal.exponent + decimals);
  if (droppedDigits <= 0) return valueOf(decimal.negative, decimal.mantissa, decimal.exponent);

  std::int64_t kept = 0;
  std::int64_t rest = decimal.mantissa;
  bool atLeastHalf = false;
  if (droppedDigits <= kSignificantDigits) {
    std::int64_t unit = 1;
    for (int i = 0; i < droppedDigits; ++i) unit *= 10;
    kept = decimal.mantissa / unit;
    rest = decimal.mantissa % unit;
    atLeastHalf = rest >= unit / 2;
  }
  if (mode == qdl::rmAwayFromZero && rest != 0) ++kept;
  if (mode == qdl::rmHalfAwayFromZero && atLeastHalf) ++kept;
  return valueOf(decimal.negative, kept, -decimals);
}

}  // namespace

double RoundValue(int mode, int decimals, double value) {
  if (std::isnan(value)) return 0.0;
  if (!std::isfinite(value)) return value;
  // Near the largest double, its 15 digits (or its double, for halves) round past it; a value
  // that large is whole and stays as it is.
  if (std::fabs(value) > DBL_MAX / 2) return value;
  // A whole number below 10^15 has all its digits in the 15 kept: it stays as it is, without the
  // trip through decimal text (amounts and quantities are often whole).
  if (decimals >= 0 && value == std::trunc(value) && std::fabs(value) < 1e15)
    return value == 0 ? 0.0 : value;  // never a negative zero
  // Halves: the same rounding applied to the doubled value; a whole or a half stays as it is.
  if (decimals == qdl::kRoundToHalves) return roundToDecimals(mode, 0, value * 2) / 2;
  return roundToDecimals(mode, decimals, value);
}

bool SameValueRounded(int decimals, double a, double b) {
  return RoundValue(qdl::rmHalfAwayFromZero, decimals, a) ==
         RoundValue(qdl::rmHalfAwayFromZero, decimals, b);
}
