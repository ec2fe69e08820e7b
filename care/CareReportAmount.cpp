/*
 * Prices service reports: careReportMinutes settles the minutes that count, and Add sums the
 * amounts in cents.
 */
#include "care/CareReportAmount.h"

#include "base/uRoundValue.h"

#include <cmath>

namespace qdl {

namespace {

double cents(double value) { return RoundValue(rmHalfAwayFromZero, 2, value); }

}  // namespace

int careReportMinutes(int zeitMin, double menge) {
  if (menge == 0) return zeitMin;
  // Six decimals hold every quantity the form takes; the rest is binary noise.
  return static_cast<int>(std::trunc(RoundValue(rmHalfAwayFromZero, 6, menge * zeitMin)));
}

QString careServiceKindText(int art) {
  if (art == 1) return QStringLiteral("(Wochenende)");
  if (art == 2) return QStringLiteral("(Nacht)");
  return QStringLiteral("(Normal)");
}

void CareReportAmount::Add(int art, double menge, int minutes, double perHour, double perUnit) {
  if (art == 2) {
    Menge = Menge.value_or(0) + menge;
    Betrag += cents(menge * perUnit);
  } else {
    DauerInt = DauerInt.value_or(0) + minutes;
    // The running sum is rounded with every report: 50 minutes at 25 give 20.83, and a second such
    // report makes 41.66, where rounding once at the end would give 41.67.
    Betrag = cents(perHour * minutes / 60 + Betrag);
  }
}

}  // namespace qdl
