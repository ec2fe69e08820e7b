#pragma once
// What the sports event's window and reports compute over the event's rows apart from any
// widget: the texts of the status and billing kinds, the number a new athlete or trainer row
// proposes, the athletes' counters by status, and "Füllen", which adds the missing fee line of
// every trainer for every unit.

#include <QtCore/QList>
#include <QtCore/QString>

class TSport;

namespace qdl {

// The athletes' list: 1 "definitv", 2 "wartet", 3 "storniert", anything else "angemeldet".
QString sportGridStatusText(int status);
// The participation report: 0 to 3 "angemeldet", "definitiv", "wartet", "storniert"; empty
// for other values.
QString sportReportStatusText(int status);
// 0 "Spesen", 1 "Tageshonorar", 2 "Halbtageshonorar", 3 "Stundenlohn"; empty for other values.
QString sportBillingKindText(int kind);

// The highest number plus 1; when no number is above 0, the count of rows plus 1.
int sportNextNumber(const QList<int>& numbers);

struct SportStatusCounts {
  int Total = 0;
  int Angemeldet = 0;
  int Definitiv = 0;
  int Wartet = 0;
  int Storniert = 0;
};
// Over the athlete rows in memory; any status other than 1 to 3 counts as registered.
SportStatusCounts countSportStatuses(const TSport& event);

// Hours from "hh:mm" to "hh:mm", each rounded to 5 decimals; empty or unreadable times count 0.
// Not above 0 (no times, end before start) gives 1.
double sportUnitQuantity(const QString& begin, const QString& end);

// For each trainer row and each unit row, in list order, a fee line when the trainer has no line
// of any kind on the unit's day: priced by the hourly wage (quantity the unit's hours), else the
// half-day fee, else the day fee, else an expense line of price 0. The lines are added to the
// event's billing list in memory; returns how many.
int fillSportFeeLines(TSport& event);

}  // namespace qdl
