#pragma once
// What a run of the dues posting tells the operator: the error dialogs (a seat conflict, a lost
// link, a key write-back that failed) and the lines of the result text, ending in the summary.

#include "accounting/uBuchungMitgliedsbeitraege.h"
#include "accounting/uOffeneVerbuchungen.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <chrono>
#include <exception>

namespace qdl {

// "Fehler beim Erstellen der Buchungen: "
extern const QString kDuesPostingFailure;
// Where another seat holds the rows, instead of the server's words.
extern const QString kOtherSeatPosting;
// Where a link broke before the Quarn commit: nothing of the run stays in Quarn.
extern const QString kQuarnLinkLost;
extern const QString kProgramLinkLost;
// Where the Quarn link broke inside the commit: the next run finds out what Quarn kept.
extern const QString kQuarnLinkLostInCommit;
// "Abbrechen" before the commit: nothing of the run stays in Quarn.
extern const QString kPostingStopped;
// Quarn did not answer a booking within `bound` (a lock in Quarn, a link that stopped
// answering): the run rolled back, nothing of it stays in Quarn.
QString quarnNoAnswerText(std::chrono::seconds bound);
// Quarn did not answer the look at a business year within `bound` (a server or link gone
// silent; a lock ends earlier, at the lock time-out): the run rolled back.
QString quarnSilentText(std::chrono::seconds bound);
// The program's database did not answer a call of the run within `bound` (a lock another
// seat holds, a server or link gone silent): the reason alone, for the key write after the
// commit; and the whole text of a run that rolled Quarn back.
QString programNoAnswerReason(std::chrono::seconds bound);
QString programNoAnswerText(std::chrono::seconds bound);

// The business year's row in Quarn is locked while no seat has claimed dues: a Quarn user
// holds it. `yearCode` as Quarn writes it ("20242024").
QString quarnUserHoldsYearText(const QString& yearCode);
// Quarn's journal register refused the booking's number while the run held the business year, so
// that no seat of ours can be on that register: a Quarn user holds it, or Quarn kept the
// reservation of a session that is gone. What Quarn refused, what an administrator does about
// it, and the server's words.
QString quarnRegisterRefusedText(const QString& journalRegister, const QString& yearCode,
                                 const QString& serverText);
// The Quarn account may not lock (or read) the business years: what it needs on the server of
// `quarn`, and who grants it; then the server's words.
QString yearRightsText(const db::Connection& quarn, const QString& serverText);
// The Quarn account lacks a right the posting needs (to read, write, draw a key or call a
// package): every right the posting needs on that server, and who grants them; then the
// server's words.
QString postingRightsText(const db::Connection& quarn, const QString& serverText);

// The lines a run adds to the result text, each on a line of its own.
class ResultLines {
 public:
  explicit ResultLines(QString& text) : text_(text) {}
  void Add(const QString& line);

 private:
  QString& text_;
};

// "1 Fälligkeit" / "N Fälligkeiten".
QString dueCount(int count);

bool isSeatConflict(db::ErrorKind kind);
// The text of a failure that broke the run off: another seat's rows in words, a lost link in
// words, else the server's text.
QString failureText(const std::exception& error);
// An error dialog of the posting: kDuesPostingFailure and `text`.
void showPostingFailure(const QString& text);
// The keys of committed documents could not be written: why, and the pairs.
void showKeyWriteFailure(const KeyWriteBack& written, const QList<DueDocument>& pairs);

// The line for a committed document whose key its due did not take: `due` as read now (none when
// it was not found), and what the operator should check in Quarn.
QString untiedDocumentLine(const DueDocument& pair, const PaidDue* due);
// The line for a committed document whose due could not be read back after its key write.
QString unreadDueLine(const DueDocument& pair);

// What a run did, for its last lines and the information dialog.
struct DuesRunCounts {
  int Total = 0;          // dues named
  int Running = 0;        // of them passed over: another run holds them
  int PostedElsewhere = 0;  // of them passed over: another seat posted them meanwhile (no fault)
  int EarlierKeys = 0;    // keys of earlier runs' documents written now
  int Booked = 0;         // documents this run committed in Quarn
  int Written = 0;        // of them with their key in their due
  bool KeysPending = false;  // the key write-back failed: the next run writes them
  bool Failed = false;
};
// The lines about dues passed over (before the bookings' lines).
void addRunningLine(ResultLines& lines, int running);
void addPostedElsewhereLine(ResultLines& lines, int posted);
// The closing lines and, when something was booked without failure, the information dialog (a
// warning instead where booked documents stand in Quarn without their due). True when at least
// one due was booked, each with its document in the due, and nothing failed.
bool finishDuesPosting(ResultLines& lines, const DuesRunCounts& counts);

}  // namespace qdl
