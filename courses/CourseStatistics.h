#pragma once
// The course statistics apart from their dialog: the participant and helper statements over a
// period, the time spans of a day merged so that overlapping times count once, and the figures
// per helper, course and centre (hours, kilometres, costs, takings, balance).

#include "courses/CourseReportFilter.h"
#include "platform/report/ReportRowSet.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>
#include <stop_token>
#include <vector>

namespace db {
class Connection;
}

namespace qdl {

// A time span of one day in minutes after midnight.
struct TimeSpan {
  int Von = 0;
  int Bis = 0;
  bool operator==(const TimeSpan&) const = default;
};

// Overlapping and touching spans become one; the result ends in `spans`.
void MergeTimeSpans(std::vector<TimeSpan>& spans);
int SumMinutes(const std::vector<TimeSpan>& spans);

// The attendances of one participant in one course (grouped by the participant statement).
struct CourseStatParticipant {
  int ZentrumID = 0;
  int KursID = 0;
  int AdresseID = 0;
  int Anzahl = 0;
};

// One helper present at one participant attendance.
struct CourseStatHelperRow {
  int ZentrumID = 0;
  int KursID = 0;
  int AdresseID = 0;
  double Honorar = 0;
  double BetragSonstige = 0;
  double Kilometer = 0;
  bool Hinfahrt = false;
  bool Rueckfahrt = false;
  QDate Datum;
  int UhrzeitVon = 0;
  int UhrzeitBis = 0;
};

struct CourseStatCentre {
  QString VKey;
  double KostenProStunde = 0;
};
struct CourseStatCourse {
  int Nummer = 0;
  QString Seminarort;
  int KursartID = 0;
  double PreisProEinheit = 0;
};
struct CourseStatHelper {
  QString Name1;
  QString Name2;
  QString Vorname;
  double BetragProKm = 0;
};

// The look-ups by ID; false when the record is gone.
struct CourseStatLookups {
  std::function<bool(int, CourseStatCentre&)> Centre;
  std::function<bool(int, CourseStatCourse&)> Course;
  std::function<bool(int, QString&)> CourseType;
  std::function<bool(int, CourseStatHelper&)> Helper;
};

QString courseStatParticipantSql(const CourseReportFilter& filter);
// The helper condition comes only here: the participants of a course stay all of them.
QString courseStatHelperSql(const CourseReportFilter& filter);
// Run them; a failing statement raises db::SqlError. `stop` is asked at each row
// (qdl::stopRequested); once it is requested the reading ends there (the rows read so far are
// returned).
std::vector<CourseStatParticipant> readCourseStatParticipants(db::Connection& connection,
                                                              const CourseReportFilter& filter,
                                                              std::stop_token stop = {});
std::vector<CourseStatHelperRow> readCourseStatHelperRows(db::Connection& connection,
                                                          const CourseReportFilter& filter,
                                                          std::stop_token stop = {});

QStringList courseStatHelperColumns();
QStringList courseStatCourseColumns();
QStringList courseStatCentreColumns();

struct CourseStatistics {
  // Per centre, course and helper; per centre and course; per centre; each by its key.
  report::RowSet Daten{courseStatHelperColumns()};
  report::RowSet Kurs{courseStatCourseColumns()};
  report::RowSet Zentrum{courseStatCentreColumns()};
};

// `helperRows` in the order of the helper statement (centre, course, date, helper, times).
CourseStatistics courseStatistics(const std::vector<CourseStatParticipant>& participants,
                                  const std::vector<CourseStatHelperRow>& helperRows,
                                  const CourseStatLookups& lookups);

}  // namespace qdl
