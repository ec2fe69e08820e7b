#pragma once
// What the course reports (participant billing, helper fee note, statistics) are asked for in
// their dialogs, and the WHERE text they share over courses and attendances.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

namespace qdl {

struct CourseReportFilter {
  // Attendance dates; an invalid date leaves that end open.
  QDate Von;
  QDate Bis;
  // The participant (billing) or helper (fee note, statistics) by address ID; 0: all.
  int AdresseID = 0;
  int KursID = 0;
  int ZentrumID = 0;
  // 0 "Alle", 1 "nur nicht abgerechnete", 2 "nur abgerechnete".
  int Drucken = 1;
  bool NurSummen = false;
  // The ticked course types; none ticked: every type.
  QList<int> Kursarten;
};

// The conditions in the order the reports join them: period, billed flag (`billedColumn`, empty:
// none), the person (`personColumn`, empty: none), course, centre, course types.
QString courseReportWhere(const CourseReportFilter& filter, const QString& billedColumn,
                          const QString& personColumn);

// " vom dd.mm.yyyy bis dd.mm.yyyy - " and which attendances, as the bills' sub-title shows it.
QString courseReportSubtitle(const CourseReportFilter& filter);

}  // namespace qdl
