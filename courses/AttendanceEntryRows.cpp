#include "courses/AttendanceEntryRows.h"

#include "framework/sql/uConnectionGuard.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace qdl {

namespace {

// Opens `sql` with the course bound and hands each row to `take`.
template <typename Take>
void eachRow(db::Connection& connection, const QString& sql, int kursID, Take&& take) {
  std::unique_ptr<db::Statement> statement;
  const auto bind = [kursID](db::Statement& query) {
    query.setParam(QStringLiteral("KURS"), kursID);
  };
  for (bool row = OpenWithReconnect(connection, statement, sql, bind); row; row = statement->next())
    take(*statement);
  statement->close();
}

QString openOnlyCondition(bool openOnly) {
  return openOnly ? QStringLiteral(" and a.ABGERECHNET_TN = 0") : QString();
}

}  // namespace

AttendanceEntryRows readAttendanceEntryRows(db::Connection& connection, int kursID, bool openOnly) {
  AttendanceEntryRows rows;
  eachRow(connection,
          QStringLiteral("select ad.ID, ad.NAME1, ad.VORNAME from ADRESSE ad where ad.ID in "
                         "(select t.ADRESSE_ID from KURS_TEILNEHMER t where t.KURS_ID = :KURS)"),
          kursID, [&rows](db::Statement& row) {
            rows.Names.insert(row.value(0).toInt(),
                              row.value(1).toString() + u' ' + row.value(2).toString());
          });

  // The server sorts nothing: two thousand rows sorted there cost as much as reading them.
  eachRow(connection,
          QStringLiteral("select a.ID, a.KURS_TEILNEHMER_ID, a.DATUM, a.UHRZEIT_VON, "
                         "a.UHRZEIT_BIS, a.ABGERECHNET_TN, a.VKEY, a.ABGERECHNET_TN_DATUM from "
                         "KURS_TEILNEHMER_ANWESEND a join KURS_TEILNEHMER t on t.ID = "
                         "a.KURS_TEILNEHMER_ID where t.KURS_ID = :KURS") +
              openOnlyCondition(openOnly),
          kursID, [&rows](db::Statement& row) {
            AttendanceEntryRows::Attendance attendance;
            attendance.ID = row.value(0).toInt();
            attendance.KURS_TEILNEHMER_ID = row.value(1).toInt();
            attendance.DATUM = row.value(2).toDate();
            attendance.UHRZEIT_VON = row.value(3).toInt();
            attendance.UHRZEIT_BIS = row.value(4).toInt();
            attendance.ABGERECHNET_TN = row.value(5).toInt();
            attendance.VKEY = row.value(6).toString();
            attendance.ABGERECHNET_TN_DATUM = row.value(7).toDate();
            rows.Attendances.push_back(std::move(attendance));
          });
  std::sort(rows.Attendances.begin(), rows.Attendances.end(),
            [](const auto& a, const auto& b) { return a.ID < b.ID; });
  QHash<int, std::size_t> positions;
  positions.reserve(static_cast<qsizetype>(rows.Attendances.size()));
  for (std::size_t at = 0; at < rows.Attendances.size(); ++at)
    positions.insert(rows.Attendances[at].ID, at);

  // A helper row without role or address gives no line.
  struct HelperLine {
    std::size_t Attendance;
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
          kursID, [&positions, &lines](db::Statement& row) {
            const auto at = positions.constFind(row.value(0).toInt());
            if (at == positions.constEnd()) return;  // entered since the attendances were read
            QString text = (row.value(2).toString() + QStringLiteral(": ") +
                            row.value(3).toString() + u' ' + row.value(4).toString())
                               .trimmed();
            if (!text.isEmpty()) lines.push_back({*at, row.value(1).toInt(), std::move(text)});
          });
  // Each attendance's lines in the order its rows were entered.
  std::sort(lines.begin(), lines.end(), [](const HelperLine& a, const HelperLine& b) {
    return a.Attendance != b.Attendance ? a.Attendance < b.Attendance : a.Row < b.Row;
  });
  for (const HelperLine& line : lines) {
    QString& helpers = rows.Attendances[line.Attendance].Helpers;
    if (!helpers.isEmpty()) helpers += QStringLiteral("\r\n");
    helpers += line.Text;
  }
  return rows;
}

}  // namespace qdl
