#include "courses/AttendanceEntryRows.h"

#include "base/uProgress.h"
#include "courses/uKurs_Teilnehmer_Anwesend.h"
#include "framework/sql/uConnectionGuard.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace qdl {

namespace {

// Opens `sql` with the course bound and hands each row to `take`, until `stop`.
template <typename Take>
void eachRow(db::Connection& connection, const QString& sql, int kursID,
             const std::stop_token& stop, Take&& take) {
  std::unique_ptr<db::Statement> statement;
  const auto bind = [kursID](db::Statement& query) {
    query.setParam(QStringLiteral("KURS"), kursID);
  };
  for (bool row = OpenWithReconnect(connection, statement, sql, bind); row;
       row = statement->next()) {
    throwIfStopped(stop);
    take(*statement);
  }
  statement->close();
  StepProgress();
}

QString openOnlyCondition(bool openOnly) {
  return openOnly ? QStringLiteral(" and a.ABGERECHNET_TN = 0") : QString();
}

// The attendance record over the rows of a whole course: each row read as the record reads its
// own, through its column list, without its helper rows.
class CourseAttendances final : public TKurs_Teilnehmer_Anwesend {
 public:
  using TKurs_Teilnehmer_Anwesend::TKurs_Teilnehmer_Anwesend;

  // Opens the course's attendances on the record and reads the first; false where none is.
  bool OpenCourse(int kursID, bool openOnly) {
    SetSkipDetails(true);
    // Joined, not "in (select ...)", which Firebird 3 runs for every attendance of the table.
    const bool found = OpenSelect(
        ServerSql(QStringLiteral("select a.* from ") + GetTableName() +
                  QStringLiteral(" a join KURS_TEILNEHMER t on t.ID = a.KURS_TEILNEHMER_ID "
                                 "where t.KURS_ID = :KURS") +
                  openOnlyCondition(openOnly)),
        [kursID](db::Statement& query) { query.setParam(QStringLiteral("KURS"), kursID); });
    if (found) ReadFields();
    SetFound(found);
    return found;
  }
};

}  // namespace

AttendanceEntryRows readAttendanceEntryRows(db::Connection& connection, int kursID, bool openOnly,
                                            const std::stop_token& stop) {
  AttendanceEntryRows rows;
  eachRow(connection,
          QStringLiteral("select ad.ID, ad.NAME1, ad.VORNAME from ADRESSE ad where ad.ID in "
                         "(select t.ADRESSE_ID from KURS_TEILNEHMER t where t.KURS_ID = :KURS)"),
          kursID, stop, [&rows](db::Statement& row) {
            rows.Names.insert(row.value(0).toInt(),
                              row.value(1).toString() + u' ' + row.value(2).toString());
          });

  // The server sorts nothing: two thousand rows sorted there cost as much as reading them.
  const auto attendances = createRecord<CourseAttendances>(&connection);
  for (bool row = attendances->OpenCourse(kursID, openOnly); row; row = attendances->Next()) {
    throwIfStopped(stop);
    rows.ByParticipant[attendances->KURS_TEILNEHMER_ID].emplace_back().Row.AssignFromBase(
        *attendances);
  }
  attendances->Close();
  StepProgress();
  QHash<int, AttendanceEntryRows::Attendance*> byID;
  for (std::vector<AttendanceEntryRows::Attendance>& ones : rows.ByParticipant) {
    std::sort(ones.begin(), ones.end(),
              [](const auto& a, const auto& b) { return a.Row.ID < b.Row.ID; });
    for (AttendanceEntryRows::Attendance& attendance : ones)
      byID.insert(attendance.Row.ID, &attendance);
  }

  // A helper row without role or address gives no line.
  struct HelperLine {
    AttendanceEntryRows::Attendance* Attendance;
    int Row;
    QString Text;
  };
  std::vector<HelperLine> lines;
  eachRow(connection,
          QStringLiteral("select b.KURS_TEILNEHMER_ANWESEND_ID, b.ID, f.VKEY, ad.NAME1, "
                         "ad.VORNAME from KURS_BETREUER_ANWESEND b join KURS_TEILNEHMER_ANWESEND "
                         "a on a.ID = b.KURS_TEILNEHMER_ANWESEND_ID join KURS_TEILNEHMER t on "
                         "t.ID = a.KURS_TEILNEHMER_ID join KURS_BETREUER kb on kb.ID = "
                         "b.KURS_BETREUER_ID join FUNKTION f on f.ID = kb.FUNKTION_ID join "
                         "ADRESSE ad on ad.ID = kb.ADRESSE_ID where t.KURS_ID = :KURS") +
              openOnlyCondition(openOnly),
          kursID, stop, [&byID, &lines](db::Statement& row) {
            const auto at = byID.constFind(row.value(0).toInt());
            if (at == byID.constEnd()) return;  // entered since the attendances were read
            QString text = (row.value(2).toString() + QStringLiteral(": ") +
                            row.value(3).toString() + u' ' + row.value(4).toString())
                               .trimmed();
            if (!text.isEmpty()) lines.push_back({*at, row.value(1).toInt(), std::move(text)});
          });
  // Each attendance's lines in the order its rows were entered.
  std::sort(lines.begin(), lines.end(), [](const HelperLine& a, const HelperLine& b) {
    return a.Attendance != b.Attendance ? std::less<>()(a.Attendance, b.Attendance) : a.Row < b.Row;
  });
  for (const HelperLine& line : lines) {
    QString& helpers = line.Attendance->Helpers;
    if (!helpers.isEmpty()) helpers += QStringLiteral("\r\n");
    helpers += line.Text;
  }
  return rows;
}

}  // namespace qdl
