#pragma once
// The recurrence pattern of a planned care activity, apart from the database: which days it
// falls on within a range, the appointments it gives (split at midnight) and the sentence that
// describes it. Weekdays are 1 Monday to 7 Sunday, months 1 to 12, times minutes after
// midnight (1440 is 24:00).

#include <QtCore/QDate>
#include <QtCore/QString>

#include <array>
#include <optional>
#include <vector>

class TBetreuung_Taetigkeit;

namespace qdl {

// SERIENTYP: 0 once, 1 daily, 2 weekly, 3 monthly, 4 yearly, 5 by agreement.
struct RecurrencePattern {
  int SERIENTYP = 0;
  QDate BEGINN;  // invalid: day zero (30.12.1899)
  QDate ENDE;    // invalid: open-ended
  int UHRZEIT_VON = 0;
  int UHRZEIT_BIS = 0;
  int NACHT = 0;
  int ST_T_TAGE = 1;
  int ST_W_WOCHE = 1;
  std::array<int, 7> ST_W_TAGE{};  // Monday to Sunday, 1 = selected
  int ST_M_TAG = 0;
  int ST_M_MONAT = 0;
  int ST_M_ART = 0;
  int ST_M_WTAG = 0;
  int ST_J_ART = 0;
  int ST_J_TAG = 0;
  int ST_J_MONAT = 0;
  int ST_J_WTAG = 0;
};

// The pattern fields of the activity list's current row.
RecurrencePattern recurrencePatternOf(const TBetreuung_Taetigkeit& activity);

// The days from `first` to `last` (both included) on which the series falls, in order. None
// before BEGINN, none after ENDE; a one-time activity falls on BEGINN whatever its ENDE. A day
// the month lacks falls on the month's last day. Null when the pattern cannot be expanded: an
// interval below 1, or a day, month, ordinal or weekday out of range.
std::optional<std::vector<QDate>> recurrenceDays(const RecurrencePattern& pattern,
                                                 const QDate& first, const QDate& last);

struct AppointmentTime {
  QDate Datum;
  int VonZeit = 0;
  int BisZeit = 0;
};

// The appointments of the series from `startDate` to `startDate` + `days` (or ENDE when that
// comes first), both included. A night duty runs from 18:00 to 08:00. An appointment whose end
// is not after its start passes midnight: it is split into the part up to 24:00 and, unless
// it ends at 00:00, the part of the next day (also past the range's end); a night of the day
// before the range gives its morning part. Null as for recurrenceDays.
std::optional<std::vector<AppointmentTime>> recurrenceAppointments(const RecurrencePattern& pattern,
                                                                   const QDate& startDate,
                                                                   int days);

// The German sentence for the pattern, started by `prefix`: "Pflege Mo/Mi/Fr alle 2 Wochen von
// 08:00 bis 09:30". A night duty gets no times.
QString recurrenceText(const RecurrencePattern& pattern, const QString& prefix);

}  // namespace qdl

// The sentence for the pattern of the activity list's current row, into Result.
void GetRecurrenceText(const TBetreuung_Taetigkeit& Activity, const QString& Prefix,
                       QString& Result);
