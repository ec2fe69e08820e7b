#pragma once
// The helpers' fee note for course meetings apart from its dialog: the statement over the helper
// attendances of a period, the meetings folded from them (one per helper, course, date, times
// and rates), the priced rows per helper and course, the kilometres refunded per helper, and the
// mark set on the printed helper attendances.

#include "courses/CourseReportFilter.h"
#include "framework/data/AddressLines.h"
#include "framework/data/uMarkRows.h"
#include "platform/report/ReportRowSet.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <stop_token>
#include <vector>

namespace db {
class Connection;
}

namespace qdl {

// One helper attendance (a helper present at one participant's attendance), or, folded, one
// meeting with all its helper attendances; each with its version and its participant
// attendance's date and times (courseFeeNoteVersionColumns).
struct CourseFeeNoteRow {
  QList<PrintedRow> Printed;
  int Kurs = 0;  // the course number
  int KursartID = 0;
  QString Seminarort;
  int AdresseID = 0;
  QDate Datum;
  int UhrzeitVon = 0;
  int UhrzeitBis = 0;
  double PreisProEinheit = 0;
  double BetragSonstige = 0;
  double Kilometer = 0;
  bool Hinfahrt = false;
  bool Rueckfahrt = false;
};

// What the fee note shows of a helper.
using CourseFeeNoteHelper = PayeeLines;

using FindCourseFeeNoteHelper = std::function<bool(int adresseID, CourseFeeNoteHelper& helper)>;
// The course type's key; false when it is gone.
using FindCourseFeeNoteType = std::function<bool(int kursartID, QString& vkey)>;

// One helper's refund for one course and day: the longest distance entered, each way counted
// when any of the day's rows sets it.
struct CourseDayKilometres {
  int AdresseID = 0;
  int Kurs = 0;
  QDate Datum;
  double Kilometer = 0;
  bool Hinfahrt = false;
  bool Rueckfahrt = false;
};

// Nothing for a distance of 0 or no date.
void AddCourseDayKilometres(std::vector<CourseDayKilometres>& list, bool hinfahrt,
                            bool rueckfahrt, int kurs, int adresseID, double kilometer,
                            const QDate& datum);

QString courseFeeNoteSql(const CourseReportFilter& filter);
// Runs it, one row per helper attendance; a failing statement raises db::SqlError. `stop` is asked
// at each row (qdl::stopRequested); once it is requested the reading ends there (the rows read so
// far are returned).
std::vector<CourseFeeNoteRow> readCourseFeeNoteRows(db::Connection& connection,
                                                    const CourseReportFilter& filter,
                                                    std::stop_token stop = {});
// One row per meeting (helper, course, date, times, rates) in the order met: the largest
// distance, the trip flags ORed, the IDs of all.
std::vector<CourseFeeNoteRow> foldCourseMeetings(const std::vector<CourseFeeNoteRow>& rows);

QStringList courseFeeNoteColumns();
QStringList courseFeeNoteKilometreColumns();

struct CourseFeeNotePrint {
  report::RowSet Rows{courseFeeNoteColumns()};
  // KILOMETER, ADRESSE: the distance refunded per helper.
  report::RowSet Kilometer{courseFeeNoteKilometreColumns()};
  // The helper attendances printed, with the versions they were printed with.
  QList<PrintedRow> Printed;
};

// The print table ordered by helper key, course number, date and start. Meetings whose helper
// is not found are left out, their kilometres and IDs too.
CourseFeeNotePrint courseFeeNoteRows(const std::vector<CourseFeeNoteRow>& meetings,
                                     const CourseReportFilter& filter,
                                     const FindCourseFeeNoteHelper& findHelper,
                                     const FindCourseFeeNoteType& findType);

// The versions a printed helper attendance carries: its own, and the date (yyyymmdd) and times of
// its participant attendance, which the fee note pays.
QStringList courseFeeNoteVersionColumns();

// Marks the printed helper attendances paid on `today`; those changed since the print stay open.
MarkRowsResult markCourseFeeNotePaid(db::Connection& connection, const QList<PrintedRow>& printed,
                                     const QDate& today);

}  // namespace qdl
