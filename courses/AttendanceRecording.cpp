#include "courses/AttendanceRecording.h"

#include "courses/uKurs_Teilnehmer_Anwesend.h"
#include "framework/sql/uSqlErrors.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlError.h"

namespace {

// A seat that waited for another one's lesson meets its commit as an update conflict; the next
// attempt then finds the lesson. More attempts only when yet other seats keep taking the row.
constexpr int kRecordingAttempts = 5;

}  // namespace

namespace qdl {

AttendanceRecording recordAttendanceOnce(TKurs_Teilnehmer_Anwesend& attendance) {
  return AttendanceRecorder().Record(attendance);
}

AttendanceRecorder::AttendanceRecorder() = default;
AttendanceRecorder::~AttendanceRecorder() = default;

AttendanceRecording AttendanceRecorder::Record(TKurs_Teilnehmer_Anwesend& attendance) {
  AttendanceRecording outcome;
  db::Connection& connection = *attendance.Connection();
  if (connection_ != &connection) {
    lock_.reset();
    recorded_.reset();
    connection_ = &connection;
  }
  // Inside a caller's transaction the lock is held until the caller ends it.
  const bool own = !connection.inTransaction();
  for (int attempt = 1;; ++attempt) {
    if (own) {
      outcome.Result = attendance.StartTransaction();
      if (outcome.Result != TBaseResult::bcOK) return outcome;
    }
    try {
      // The lock: every seat entering a lesson of this participant takes the row first.
      if (!lock_)
        lock_ = connection.prepare(
            QStringLiteral("update KURS_TEILNEHMER set RVS = RVS where ID = :ID"));
      lock_->setParam(QStringLiteral("ID"), attendance.KURS_TEILNEHMER_ID);
      lock_->execute();
      if (!recorded_)
        recorded_ = connection.prepare(QStringLiteral(
            "select ID from KURS_TEILNEHMER_ANWESEND where KURS_TEILNEHMER_ID = :TEILNEHMER and "
            "DATUM = :DATUM and UHRZEIT_VON = :VON"));
      recorded_->setParam(QStringLiteral("TEILNEHMER"), attendance.KURS_TEILNEHMER_ID);
      recorded_->setParam(QStringLiteral("DATUM"), attendance.DATUM);
      recorded_->setParam(QStringLiteral("VON"), attendance.UHRZEIT_VON);
      recorded_->open();
      outcome.AlreadyRecorded = recorded_->next();
      recorded_->close();
    } catch (const db::SqlError& error) {
      // Prepared anew after a failure: a lost connection leaves them on its old attachment.
      lock_.reset();
      recorded_.reset();
      if (own) attendance.EndTransaction(TBaseResult::bcUnknownError);
      if (own && isRecordConflictError(error) && attempt < kRecordingAttempts) continue;
      if (IsConnectionLostError(error)) {
        outcome.Result = TBaseResult::bcLostConnection;
      } else {
        outcome.Result = isRecordConflictError(error) ? TBaseResult::bcRecordChanged
                                                      : TBaseResult::bcUnknownError;
        LastErrorText = error.message();
      }
      return outcome;
    }
    if (outcome.AlreadyRecorded) {
      if (own) attendance.EndTransaction(TBaseResult::bcUnknownError);  // nothing to keep
      outcome.Result = TBaseResult::bcOK;
      return outcome;
    }
    // The write joins the transaction that holds the lock; the commit ends both.
    outcome.Result = attendance.WriteData();
    if (own) outcome.Result = attendance.EndTransaction(outcome.Result);
    return outcome;
  }
}

}  // namespace qdl
