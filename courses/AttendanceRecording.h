#pragma once
// Records a participant's lesson once, whatever other seats do at the same moment. The entry
// dialog used to look for the lesson and then insert it: two seats entering the same lesson both
// found nothing and both inserted. Now the look and the insert run in one transaction that first
// locks the participant's row, so the second seat waits for the first and then finds its lesson.

#include "framework/data/uBaseTypes.h"

#include <memory>

class TKurs_Teilnehmer_Anwesend;

namespace db {
class Connection;
class Statement;
}  // namespace db

namespace qdl {

struct AttendanceRecording {
  // bcOK also when the lesson was there already (nothing written then).
  TBaseResult Result = TBaseResult::bcOK;
  bool AlreadyRecorded = false;
};

// Writes `attendance` (a new record, filled, its helpers posted) unless an attendance of its
// participant on its date with its start exists. Runs in a transaction of its own, or in the
// connection's running one, which the caller then ends. The database's message of a failure is
// left in LastErrorText.
AttendanceRecording recordAttendanceOnce(TKurs_Teilnehmer_Anwesend& attendance);

// The same for the lessons of one entry, one after the other: the lock and the look-up stay
// prepared from one lesson to the next instead of being prepared anew for each.
class AttendanceRecorder {
 public:
  AttendanceRecorder();
  ~AttendanceRecorder();
  AttendanceRecording Record(TKurs_Teilnehmer_Anwesend& attendance);

 private:
  db::Connection* connection_ = nullptr;
  std::unique_ptr<db::Statement> lock_;
  std::unique_ptr<db::Statement> recorded_;
};

}  // namespace qdl
