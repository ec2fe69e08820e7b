#pragma once
// Records a participant's lesson once, whatever other seats do at the same moment. The entry
// dialog used to look for the lesson and then insert it: two seats entering the same lesson both
// found nothing and both inserted. Now the look and the insert run in one transaction that first
// locks the participant's row, so the second seat waits for the first and then finds its lesson.

#include "framework/data/uBaseTypes.h"

class TKurs_Teilnehmer_Anwesend;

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

}  // namespace qdl
