#pragma once
// What the attendance entry shows of a course, read in three statements over the whole course:
// the participants' names, their attendances (the open ones only, where asked) and the helper
// lines of each attendance. Read one participant and one attendance at a time, a course of 53
// participants on 48 days took 8 seconds.

#include "framework/data/uBaseStore.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <stop_token>
#include <vector>

namespace db {
class Connection;
}

namespace qdl {

struct AttendanceEntryRows {
  // "Name1 Vorname" of each participant's address, by the address's ID.
  QHash<int, QString> Names;
  struct Attendance {
    // The attendance as its record reads it: key, visible key and its columns.
    TBaseStore Row;
    // "Funktion: Name1 Vorname" of each helper row with role and address, in the rows' order,
    // one a line.
    QString Helpers;
  };
  // By the participant (KURS_TEILNEHMER) they belong to, each one's in the order entered.
  QHash<int, std::vector<Attendance>> ByParticipant;
};

// The rows of the course `kursID`; lost connections are reconnected as every read does. Each
// statement is a step of the open progress window; once `stop` is requested the reading raises
// WorkStopped at its next row.
AttendanceEntryRows readAttendanceEntryRows(db::Connection& connection, int kursID, bool openOnly,
                                            const std::stop_token& stop = {});

}  // namespace qdl
