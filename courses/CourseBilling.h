#pragma once
// The participants' bill of course attendances apart from its dialog: the statement over the
// attendances of a period, the priced rows per participant and course (units by the course
// type's hour factor, the yearly insurance row), the helpers listed under each course, and the
// marks set after a print (attendances billed, insurance charged) in one transaction.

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

// A participant's attendance as the bill reads it.
struct CourseBillingAttendance {
  int KursID = 0;
  int Kurs = 0;  // the course number
  int KursartID = 0;
  QString Seminarort;
  QDate Datum;
  int UhrzeitVon = 0;
  int UhrzeitBis = 0;
  int AdresseID = 0;
  double PreisProEinheit = 0;
  int ID = 0;
  QString VKey;
  QString Info;
  int RVS = 0;
};

// What the bill shows of a participant.
struct CourseBillingParticipant : AddressLines {
  QString Piva;
  QString Cofi;
  bool VersicherungVerrechnet = false;
  double Versicherungspraemie = 0;
};

// What the bill needs of a course type.
struct CourseBillingType {
  QString VKey;
  int Stundenfaktor = 0;
  bool IsSetVersichVerr = false;
  int Abrechnungsart = 0;
};

using FindCourseBillingParticipant =
    std::function<bool(int adresseID, CourseBillingParticipant& participant)>;
using FindCourseBillingType = std::function<bool(int kursartID, CourseBillingType& type)>;

// Units of one attendance: factor 0 one per hour, 1 one per half hour, any other one per
// attendance.
double courseUnits(int stundenfaktor, int minutes);

QString courseBillingSql(const CourseReportFilter& filter);
// Runs it; a failing statement raises db::SqlError. `stop` is asked at each row
// (qdl::stopRequested); once it is requested the reading ends there (the rows read so far are
// returned).
std::vector<CourseBillingAttendance> readCourseBillingAttendances(db::Connection& connection,
                                                                  const CourseReportFilter& filter,
                                                                  std::stop_token stop = {});

QStringList courseBillingColumns();

struct CourseBillingPrint {
  report::RowSet Rows{courseBillingColumns()};
  // The attendances printed, summed ones included, with the versions they were printed with.
  QList<PrintedRow> Printed;
  // The participants charged the insurance premium.
  QList<int> InsuranceAddressIDs;
  // The courses printed (their IDs), in order of first appearance.
  QList<int> CourseIDs;
};

// The print table ordered by participant key, course number (the insurance row, course 0,
// first) and date. Attendances whose participant or course type is not found are left out.
// The insurance row is charged only when printing the not yet billed ones (Drucken 1).
CourseBillingPrint courseBillingRows(const std::vector<CourseBillingAttendance>& attendances,
                                     const CourseReportFilter& filter, const QString& year,
                                     const FindCourseBillingParticipant& findParticipant,
                                     const FindCourseBillingType& findType);

// Kurs, Name, Funktion, Kurs_id, Adresse_id: the helpers of the courses printed (by ID), one row
// per course and helper, by name. A failing statement raises db::SqlError.
QStringList courseBillingHelperColumns();
report::RowSet readCourseBillingHelpers(db::Connection& connection, const QList<int>& courseIDs);

struct CourseBillingMarks {
  MarkRowsResult Attendances;
  MarkRowsResult Insurance;
  bool Complete() const { return Attendances.Complete() && Insurance.Complete(); }
};

// Marks the printed attendances billed on `today` (those changed since the print stay open) and
// the charged participants' insurance as billed, all or nothing.
CourseBillingMarks markCourseBilling(db::Connection& connection, const QList<PrintedRow>& printed,
                                     const QList<int>& insuranceAddressIDs, const QDate& today);

}  // namespace qdl
