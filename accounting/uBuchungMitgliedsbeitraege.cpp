#include "accounting/uBuchungMitgliedsbeitraege.h"

#include "accounting/BoundedPostingCall.h"
#include "accounting/BusinessYearHold.h"
#include "accounting/DuesBooking.h"
#include "accounting/DuesClaims.h"
#include "accounting/DuesPostingReport.h"
#include "accounting/DuesPostingSetup.h"
#include "accounting/DuesPostingStructure.h"
#include "base/uCommon.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "framework/data/StoppableAttach.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uProtokoll.h"
#include "framework/sql/uConnectionGuard.h"
#include "framework/sql/uConnectionSetup.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uSqlErrors.h"
#include "framework/ui/ShellServices.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>

namespace qdl {

QString postingCommand(const QString& bookingKey, int journalNumber) {
  return QStringLiteral("SH-Buchung ID: ") + bookingKey + QStringLiteral(" JoNr.: ") +
         QString::number(journalNumber);
}

QString duesDocumentNumber(const QDate& validFrom, int membershipNumber) {
  return PadLeft(FormatZeroPadded(validFrom.year(), 4) + u'-' + QString::number(membershipNumber),
                 12, QStringLiteral(" "));
}

QString duesBookingNumber(const QString& templateCode, int journalNumber) {
  return PadRight(templateCode.left(9) + u'-', 10, QStringLiteral(" ")) +
         PadRight(QString::number(journalNumber), 20, QStringLiteral(" "));
}

QString duesLineText(const PaidDue& due) {
  return (due.NAME1 + u' ' + due.NAME2 + u' ' + due.VORNAME + QStringLiteral(", ") + due.ORT +
          QStringLiteral(", ") + due.BESCHREIBUNG)
      .trimmed()
      .left(50);
}

}  // namespace qdl

namespace buchungmitgliedsbeitraege {

using qdl::DueDocument;

// How long one bounded call goes on booking dues that answer at once: the progress window
// takes its events between two such calls.
constexpr std::chrono::milliseconds kBookingSlice(20);

// A failure that ends the run's Quarn transaction: the protocol command and the operator's text
// (none shown for "Abbrechen", which the result text tells), and the protocol's where it keeps
// the server's words alone.
struct RunFailure {
  QString Command;
  QString Text;
  bool Stopped = false;
  QString Logged;
};

// The text of a failed write or call on Quarn (LastErrorKind, LastErrorText); `refusedBy` names
// the setup whose journal register made the call that failed, none for another call.
QString quarnFailureText(db::Connection& quarn, TBaseResult result,
                         const qdl::DuesPostingSetup* refusedBy = nullptr) {
  if (result == TBaseResult::bcLostConnection || LastErrorKind == db::ErrorKind::LostConnection ||
      !quarn.isOpen())
    return qdl::kQuarnLinkLost;
  // The record classes keep the server's words only.
  if (qdl::isNoPrivilegeError(db::SqlError(LastErrorText, LastErrorKind), GetServerType(quarn)))
    return qdl::postingRightsText(quarn, LastErrorText);
  // The run holds the business year, so no seat of ours is on the year's register: whatever it
  // refused, Quarn refused.
  if (refusedBy)
    return qdl::quarnRegisterRefusedText(refusedBy->JournalRegister, refusedBy->YearCode,
                                         LastErrorText);
  if (qdl::isSeatConflict(LastErrorKind)) return qdl::kOtherSeatPosting;
  return LastErrorText;
}

// The text of an exception out of the run, by the link it came from.
QString exceptionText(const std::exception& error, db::Connection& quarn, bool onProgram) {
  if (const auto* ended = dynamic_cast<const qdl::CallNotEnded*>(&error)) {
    if (ended->End == qdl::CallEnd::Stopped) return qdl::kPostingStopped;
    const int seconds = qdl::callBoundSeconds(*ended->Link);
    return ended->Link == &quarn ? qdl::quarnNoAnswerText(seconds)
                                 : qdl::programNoAnswerText(seconds);
  }
  const auto* sqlError = dynamic_cast<const db::SqlError*>(&error);
  if ((sqlError && sqlError->kind() == db::ErrorKind::LostConnection) ||
      (!onProgram && !quarn.isOpen()))
    return onProgram ? qdl::kProgramLinkLost : qdl::kQuarnLinkLost;
  if (!onProgram && sqlError && qdl::isNoPrivilegeError(*sqlError, GetServerType(quarn)))
    return qdl::postingRightsText(quarn, sqlError->message());
  return qdl::failureText(error);
}

// Whether the exception is "Abbrechen" ending a bounded call: told in the result, not shown.
bool isStop(const std::exception& error) {
  const auto* ended = dynamic_cast<const qdl::CallNotEnded*>(&error);
  return ended && ended->End == qdl::CallEnd::Stopped;
}

// A protocol row over the run's link, bounded; a row that cannot be written is left out, as
// the protocol never stops a posting.
void protocol(const qdl::PostingLinks& links, const QString& command, const QString& message) {
  try {
    links.OnProgram([&] { AddProtocolEntry(command, message, &links.Program); }, false);
  } catch (const std::exception&) {
    // Left out, as said.
  }
}

void addEarlierKeysLine(qdl::ResultLines& lines, int written) {
  if (written <= 0) return;
  lines.Add(written == 1 ? QStringLiteral("Aus einem früheren Lauf wurde das Dokument von 1 "
                                          "Fälligkeit eingetragen.")
                         : QStringLiteral("Aus einem früheren Lauf wurden die Dokumente von %1 "
                                          "Fälligkeiten eingetragen.")
                               .arg(written));
}

// The rows an older version of the program left for the run's dues without a document: passed
// over, with what the operator can do.
void addOlderFormLines(qdl::ResultLines& lines, const QList<DueDocument>& pairs) {
  if (pairs.isEmpty()) return;
  const auto count = static_cast<int>(pairs.size());
  lines.Add(qdl::dueCount(count) +
            (count == 1 ? QStringLiteral(" wurde") : QStringLiteral(" wurden")) +
            QStringLiteral(" von einer älteren Programmversion zum Verbuchen vorgemerkt und "
                           "übergangen, da sich nicht feststellen lässt, ob deren Lauf sie noch "
                           "in Quarn bucht:"));
  lines.Add(qdl::describeDueDocuments(pairs));
  lines.Add(QStringLiteral("Bitte beenden Sie die ältere Programmversion an allen "
                           "Arbeitsplätzen. Trägt danach kein Lauf das Dokument einer Fälligkeit "
                           "ein, weil Quarn es nicht enthält, lassen Sie ihre Vormerkung (Tabelle "
                           "FAELLIGKEIT_VERBUCHUNG) von der Datenbankbetreuung löschen und "
                           "verbuchen Sie sie erneut."));
}

// What earlier runs left: the keys of their committed documents are written, and their dues
// are not booked again (added to `leftOut`; of the run's `dueIDs`, those whose key another seat
// wrote meanwhile count as posted there); the dues of runs that may still be open are passed
// over. Nothing when the look failed (shown).
std::optional<qdl::PendingLook> settleEarlierRuns(const qdl::PostingLinks& links,
                                                  qdl::DuesLedgerRecords& records,
                                                  const qdl::DuesLedgerAccess& dues,
                                                  const QList<int>& dueIDs,
                                                  qdl::ResultLines& lines,
                                                  qdl::DuesRunCounts& counts,
                                                  QSet<int>& leftOut) {
  qdl::PendingLook look;
  try {
    look = qdl::lookAtPendingPostings(links, *records.Dokumente);
  } catch (const std::exception& error) {
    const QString text = exceptionText(error, links.Quarn, true);
    if (isStop(error))
      lines.Add(text);
    else
      qdl::showPostingFailure(text);
    return std::nullopt;
  }
  if (!look.Committed.isEmpty()) {
    QList<DueDocument> elsewhere;
    if (const std::optional<int> written =
            qdl::writeDocumentKeys(links, look.Committed, dues, lines, &elsewhere)) {
      counts.EarlierKeys += *written;
      for (const DueDocument& pair : std::as_const(elsewhere))
        if (dueIDs.contains(pair.DueID)) ++counts.PostedElsewhere;
    } else {
      // Their rows stay: the next run writes them.
      counts.Failed = true;
    }
    for (const DueDocument& pair : std::as_const(look.Committed)) leftOut.insert(pair.DueID);
    look.Committed.clear();
  }
  addEarlierKeysLine(lines, counts.EarlierKeys);
  return look;
}

// The text of a year the run could not hold. A year that another transaction holds is another
// seat's while the program's database shows claims of a run; without any, a Quarn user holds it.
QString yearHoldText(const qdl::PostingLinks& links, const QString& yearCode,
                     const qdl::YearHold& hold) {
  using Result = qdl::YearHold::Result;
  db::Connection& quarn = links.Quarn;
  switch (hold.Outcome) {
    case Result::Busy: {
      bool claims = true;
      try {
        links.OnProgram([&] { claims = !qdl::readPendingPostings(links.Program).isEmpty(); });
      } catch (const std::exception&) {
        // Unknown: taken for another seat, as before the look.
      }
      return claims ? qdl::kOtherSeatPosting : qdl::quarnUserHoldsYearText(yearCode);
    }
    case Result::Missing:
      return QStringLiteral("Das Geschäftsjahr %1 fehlt in Quarn.").arg(yearCode.left(4));
    case Result::NoRight:
      return qdl::yearRightsText(quarn, hold.ServerText);
    case Result::LinkLost:
      return qdl::kQuarnLinkLost;
    case Result::Stopped:
      return qdl::kPostingStopped;
    case Result::NoAnswer:
      return qdl::quarnSilentText(qdl::callBoundSeconds(quarn));
    case Result::Held:
    case Result::Failed:
      break;
  }
  return hold.ServerText;
}

// The run's Quarn transaction: the business years held, the rows other runs left decided, the
// dues claimed and read again, each booked, the claims sealed (the program's link checked), the
// commit. What it committed; what the decision found committed by earlier runs.
struct QuarnRun {
  QList<DueDocument> Posted;
  QList<DueDocument> FoundCommitted;
  bool CommitSent = false;  // whatever its answer: "Abbrechen" no longer undoes the run
};

QuarnRun bookUnderYears(const qdl::PostingLinks& links, qdl::DuesLedgerRecords& records,
                        const qdl::DuesPostingSetup& setup, const qdl::DuesLedgerAccess& dues,
                        qdl::PendingLook& look, const QSet<int>& leftOut, qdl::ResultLines& lines,
                        qdl::DuesRunCounts& counts) {
  QuarnRun run;
  QList<int> candidates;
  for (const int id : setup.DueIDs)
    if (!look.Running.contains(id) && !leftOut.contains(id)) candidates << id;
  if (candidates.isEmpty() && look.Undecided.isEmpty()) return run;

  db::Connection& quarn = links.Quarn;
  const std::stop_token& stop = links.Stop;
  TDokumente& dokument = *records.Dokumente;
  qdl::BusinessYearHold hold(quarn, stop);
  const auto stopped = [&] { return qdl::postingStopRequested(stop); };
  QList<DueDocument> claimed;
  // Where the run is: which link an exception came from, and what its claims become.
  enum class Phase { OnQuarn, OnProgram, Committing, Committed };
  Phase phase = Phase::OnQuarn;
  // A call on the program's database ended by its bound: the clean-up does not wait for that
  // lock again.
  bool programWaitedOut = false;
  // Nothing of a run that broke off stays in Quarn, whatever the last result said; a Quarn that
  // stopped answering does not keep the run from ending.
  const auto rollBack = [&] {
    try {
      links.OnQuarn([&] { dokument.EndTransaction(TBaseResult::bcUnknownError); }, false);
    } catch (const std::exception&) {
      // The link is ended: the server rolls back.
    }
  };
  try {
    TBaseResult last = TBaseResult::bcOK;
    links.OnQuarn([&] { last = dokument.StartTransaction(); });
    if (last != TBaseResult::bcOK) throw RunFailure{{}, quarnFailureText(quarn, last)};
    for (const auto& [yearCode, held] : hold.Hold(qdl::yearsToHold(look.Undecided, setup))) {
      using Result = qdl::YearHold::Result;
      if (held.Outcome == Result::Held) continue;
      const bool own = yearCode == setup.YearCode;
      // Rows of a year another transaction holds (or Quarn no longer has) wait.
      if (own || (held.Outcome != Result::Busy && held.Outcome != Result::Missing))
        throw RunFailure{qdl::postingCommand({}, 0), yearHoldText(links, yearCode, held),
                         held.Outcome == Result::Stopped};
      int passed = 0;
      for (const int id : qdl::passOverYear(look, yearCode))
        if (candidates.removeOne(id)) ++passed;
      counts.Running += passed;
      if (held.Outcome == Result::Busy)
        qdl::addRunningLine(lines, passed);
      else if (passed > 0)
        lines.Add(qdl::dueCount(passed) +
                  QStringLiteral(" übergangen: Das Geschäftsjahr %1, unter dem ein früherer Lauf "
                                 "sie vorgemerkt hat, fehlt in Quarn.")
                      .arg(yearCode));
    }

    phase = Phase::OnProgram;
    qdl::decidePendingPostings(links, dokument, look);
    run.FoundCommitted = look.Committed;
    for (const DueDocument& pair : std::as_const(run.FoundCommitted)) candidates.removeOne(pair.DueID);
    phase = Phase::OnQuarn;
    // Every call on Quarn in the run's transaction waits no longer than its bound, and all but
    // the commit end at "Abbrechen".
    QList<DueDocument> drawn;
    const qdl::CallEnd drawing = qdl::runBoundedOn(
        quarn, stop, [&] { drawn = qdl::drawDocumentKeys(dokument, candidates, setup); });
    if (drawing == qdl::CallEnd::OutOfTime)
      throw RunFailure{{}, qdl::quarnNoAnswerText(qdl::callBoundSeconds(quarn))};
    if (drawing == qdl::CallEnd::Stopped || stopped())
      throw RunFailure{{}, qdl::kPostingStopped, true};
    phase = Phase::OnProgram;
    qdl::DueClaims claims = qdl::claimDues(links, drawn);
    phase = Phase::OnQuarn;
    claimed = claims.Claimed;
    counts.Running += static_cast<int>(claims.Refused.size());
    qdl::addRunningLine(lines, static_cast<int>(claims.Refused.size()));

    QList<DueDocument> notBooked;
    // Read after the claim, which keeps other runs from writing the due's key, and just before
    // the booking: the claim does not keep the operator from marking the due unpaid, changing
    // its amount or deleting it while the dues before it are booked.
    // Dues are read and booked in bounded calls of a few milliseconds each, one due after the
    // other, so that dues that answer at once cost no thread hand-over each; a call ends at the
    // first due that is not simply booked, which is then told here. The call names the link it
    // goes to (the program's link, then Quarn's).
    qsizetype next = 0;
    while (next < claims.Claimed.size()) {
      if (stopped()) throw RunFailure{{}, qdl::kPostingStopped, true};
      qdl::PaidDue due;
      bool found = false;
      bool bookable = false;
      bool quarnClosed = false;
      bool open = false;  // the due at `next` waits to be told here
      qdl::DueAccounts accounts;
      std::optional<qdl::DueBooking> made;
      qsizetype booked = 0;
      qdl::BusyLink busy(links.Program);
      const QDeadlineTimer slice(kBookingSlice);
      const qdl::CallEnd end = qdl::runBoundedOn(busy, stop, [&] {
        for (;;) {
          DueDocument& pair = claims.Claimed[next];
          open = true;
          made.reset();
          busy.Set(links.Program);
          phase = Phase::OnProgram;
          found = dues.ReadDue(pair.DueID, due);
          bookable = found && due.BEZAHLT == 1 && due.DOKID.isEmpty();
          if (!bookable) return;
          phase = Phase::OnQuarn;
          // A closed link is not opened again from the booking's thread (which would ask the
          // operator there).
          quarnClosed = !quarn.isOpen();
          if (quarnClosed) return;
          busy.Set(quarn);
          accounts = qdl::dueAccounts(records, due);
          if (!accounts.Missing.isEmpty()) return;
          LastErrorKind = db::ErrorKind::Other;
          made = qdl::bookDue(records, setup, due, accounts, pair.DOKID);
          if (made->Result != TBaseResult::bcOK) return;
          pair.Command = made->Command;
          run.Posted << pair;
          open = false;
          ++booked;
          if (++next == claims.Claimed.size() || stop.stop_requested() || slice.hasExpired())
            return;
        }
      });
      phase = Phase::OnQuarn;
      if (booked > 0) StepProgress(static_cast<int>(booked));
      if (end == qdl::CallEnd::Stopped) throw RunFailure{{}, qdl::kPostingStopped, true};
      if (end == qdl::CallEnd::OutOfTime) {
        programWaitedOut = &busy.Get() == &links.Program;
        throw RunFailure{made ? made->Command : QString(),
                         &busy.Get() == &quarn
                             ? qdl::quarnNoAnswerText(qdl::callBoundSeconds(quarn))
                             : qdl::programNoAnswerText(qdl::callBoundSeconds(links.Program))};
      }
      if (!open) continue;
      StepProgress();
      const DueDocument& pair = claims.Claimed[next++];
      if (quarnClosed) throw RunFailure{{}, qdl::kQuarnLinkLost};
      if (!bookable) {
        // Posted since it was chosen (its claim went through, so that run is over): no fault.
        if (found && !due.DOKID.isEmpty()) ++counts.PostedElsewhere;
        notBooked << pair;
        continue;
      }
      if (!made) {
        for (const QString& line : accounts.Missing) lines.Add(line);
        notBooked << pair;
        continue;
      }
      const QString serverText = LastErrorText;
      throw RunFailure{made->Command,
                       quarnFailureText(quarn, made->Result, made->RegisterFailed ? &setup : nullptr),
                       false, made->RegisterFailed ? serverText : QString()};
    }
    if (stopped()) throw RunFailure{{}, qdl::kPostingStopped, true};

    phase = Phase::OnProgram;
    if (!notBooked.isEmpty())
      links.OnProgram([&] { qdl::dropPendingPostings(links.Program, notBooked); });
    // Also the check of the program's link right before the commit: a run that lost it, or
    // whose program's database stopped answering, rolls Quarn back, since its keys could not be
    // written.
    if (!run.Posted.isEmpty())
      links.OnProgram([&] { qdl::sealPendingPostings(links.Program, run.Posted); });
    phase = Phase::Committing;
    run.CommitSent = true;
    // Out of the reach of "Abbrechen": once the commit is sent only Quarn knows whether it kept
    // the documents. The commit's own result decides; one that failed after its bound is in
    // doubt like one whose link broke inside it, and the next run finds out under the year.
    const qdl::CallEnd committing = qdl::runBoundedOn(
        quarn, std::stop_token(), [&] { last = dokument.EndTransaction(TBaseResult::bcOK); });
    if (last != TBaseResult::bcOK) {
      // A link lost inside the commit leaves open whether Quarn kept the documents.
      const QString text = quarnFailureText(quarn, last);
      throw RunFailure{{},
                       text == qdl::kQuarnLinkLost || committing == qdl::CallEnd::OutOfTime
                           ? qdl::kQuarnLinkLostInCommit
                           : text};
    }
    phase = Phase::Committed;
  } catch (const RunFailure& failure) {
    if (phase != Phase::Committed) rollBack();
    if (failure.Stopped) {
      lines.Add(failure.Text);
    } else {
      qdl::showPostingFailure(failure.Text);
      protocol(links, failure.Command, failure.Logged.isEmpty() ? failure.Text : failure.Logged);
    }
    counts.Failed = true;
    run.Posted.clear();
  } catch (const std::exception& error) {
    if (phase != Phase::Committed) rollBack();
    const auto* ended = dynamic_cast<const qdl::CallNotEnded*>(&error);
    const auto* sqlError = dynamic_cast<const db::SqlError*>(&error);
    // A call on the program's link that ran out its bound, or waited out its lock time-out on a
    // row another session holds: the clean-up does not wait for that lock a second time.
    programWaitedOut = (ended && ended->Link == &links.Program) ||
                       (sqlError && phase == Phase::OnProgram &&
                        qdl::isSeatConflict(sqlError->kind()));
    // The decision on earlier rows reads Quarn as well: a Quarn link lost there is Quarn's (the
    // run's transaction opened it).
    QString text = exceptionText(error, quarn, phase == Phase::OnProgram && quarn.isOpen());
    if (phase == Phase::Committing && text == qdl::kQuarnLinkLost)
      text = qdl::kQuarnLinkLostInCommit;
    if (isStop(error)) {
      lines.Add(text);
    } else {
      qdl::showPostingFailure(text);
      protocol(links, run.Posted.isEmpty() ? QString() : run.Posted.last().Command, text);
    }
    counts.Failed = true;
    run.Posted.clear();
  }
  if (phase != Phase::Committed && !claimed.isEmpty()) {
    try {
      // After a failed commit the next run decides by what Quarn holds, under the year.
      qdl::cleanUpClaims(links, programWaitedOut, [&] {
        if (phase == Phase::Committing)
          qdl::releasePendingPostings(links.Program, claimed);
        else
          qdl::dropPendingPostings(links.Program, claimed);
      });
    } catch (const std::exception&) {
      // The next run finds them and, under the year, decides by what Quarn holds.
    }
  }
  return run;
}

}  // namespace buchungmitgliedsbeitraege

void AddProtocolEntry(const QString& command, const QString& message, db::Connection* connection) {
  // Whether the row was written is not examined: the protocol never stops a posting.
  qdl::writeProtokoll(command, message, connection);
}

namespace buchungmitgliedsbeitraege {

// An attachment of the run's own to the database of `shared` (the program's connection or the
// shell's Quarn link), under its account and with its session set-up (on Oracle the role, the
// formats and the server's version), made without holding the window (StoppableAttach.h): the
// run's calls run on helpers while the window's events go on, which may use the shared
// connection meanwhile but never this one. With `home` it is made there.
std::unique_ptr<db::Connection> openRunLink(const db::Connection& shared,
                                            const std::stop_token& stop, db::CallHome* home) {
  const db::ConnectionParams params = qdl::withBoundedConnect(shared.params());
  return qdl::attachStoppable(
      [params] {
        auto connection = db::createConnection(params);
        connection->open();
        PrepareSession(*connection);
        return connection;
      },
      params.database, stop, home);
}

// Whether a connection like `shared` goes through a Qt SQL plugin (as db::createConnection
// chooses), which allows a connection's use only from the thread that made it.
bool throughQtSql(const db::Connection* shared) {
  if (!shared) return false;
  const db::ConnectionParams& params = shared->params();
  return params.kind != db::ServerKind::Firebird || !params.qtDriver.isEmpty();
}

// The run's own links, gone at its end. Where one goes through Qt SQL, both are made, used by
// every call of the run and closed on one thread of the run's (Home); else they are made each on
// a thread of its own and used from the helpers of the window's thread, which closes them.
struct RunLinks {
  std::unique_ptr<db::CallHome> Home;
  std::unique_ptr<db::Connection> Quarn;
  std::unique_ptr<db::Connection> Program;
  bool Stopped = false;  // an attach was left to end by itself: the home may still run it

  // Runs `work` where the links live.
  void There(const std::function<void()>& work) {
    if (Home)
      Home->Run(work);
    else
      work();
  }
  ~RunLinks() {
    if (!Home) return;
    if (!Stopped) {
      Home->Run([this] {
        Quarn.reset();
        Program.reset();
      });
      return;
    }
    auto links = std::make_shared<
        std::pair<std::unique_ptr<db::Connection>, std::unique_ptr<db::Connection>>>(
        std::move(Quarn), std::move(Program));
    qdl::disposeCallHome(std::move(Home), [links] {
      links->first.reset();
      links->second.reset();
    });
  }
};

// The run from its checks to the write of its keys, over its two links; the operator's lines go
// to `lines`. True when at least one due was posted and nothing failed.
bool postOverLinks(const qdl::PostingLinks& links, const QStringList& dueIDs,
                   const QDateTime& bookingDate, const qdl::DuesLedgerAccess& dues,
                   qdl::ResultLines& lines) {
  db::Connection& quarn = links.Quarn;
  qdl::DuesLedgerRecords records(&quarn);
  // A failure before anything was claimed or booked.
  const auto fail = [&](const std::exception& error, const QString& text, bool onQuarn) {
    if (isStop(error)) {
      lines.Add(text);
    } else {
      HideProgress();
      qdl::showPostingFailure(text);
      if (onQuarn) protocol(links, {}, text);
    }
    lines.Add(QStringLiteral("Verbuchen nicht erfolgreich abgeschlossen."));
    return false;
  };
  try {
    if (!qdl::mayPostOnProgramDatabase(links)) return false;
  } catch (const std::exception& error) {
    return fail(error, exceptionText(error, quarn, true), false);
  }
  qdl::DuesPostingCheck check;
  try {
    links.OnQuarn([&] { check = qdl::checkDuesPosting(dueIDs, bookingDate, records); });
  } catch (const std::exception& error) {
    // An account that may not read a table the checks read, a link that is gone or silent.
    const auto* sqlError = dynamic_cast<const db::SqlError*>(&error);
    return fail(error,
                sqlError && qdl::isNoPrivilegeError(*sqlError, GetServerType(quarn))
                    ? qdl::postingRightsText(quarn, sqlError->message())
                    : exceptionText(error, quarn, false),
                true);
  }
  if (!check.Setup) {
    HideProgress();
    qdl::messageDlg(check.Refusal, qdl::MsgDlgType::mtError, qdl::mbOK);
    return false;
  }
  const qdl::DuesPostingSetup& setup = *check.Setup;
  qdl::DuesRunCounts counts;
  counts.Total = static_cast<int>(setup.DueIDs.size());
  UpdateProgress(QString(), counts.Total);

  QSet<int> leftOut;  // dues this run does not book: settled here, or passed over
  std::optional<qdl::PendingLook> look =
      settleEarlierRuns(links, records, dues, setup.DueIDs, lines, counts, leftOut);
  if (!look) {
    lines.Add(QStringLiteral("Verbuchen nicht erfolgreich abgeschlossen."));
    return false;
  }
  const auto running = static_cast<int>(std::count_if(
      setup.DueIDs.begin(), setup.DueIDs.end(), [&](int id) { return look->Running.contains(id); }));
  counts.Running = running;
  qdl::addRunningLine(lines, running);
  QList<DueDocument> olderForm;
  for (const DueDocument& pair : std::as_const(look->OlderForm))
    if (setup.DueIDs.contains(pair.DueID)) {
      olderForm << pair;
      leftOut.insert(pair.DueID);
    }
  counts.Running += static_cast<int>(olderForm.size());
  addOlderFormLines(lines, olderForm);

  const QuarnRun run = bookUnderYears(links, records, setup, dues, *look, leftOut, lines, counts);
  qdl::addPostedElsewhereLine(lines, counts.PostedElsewhere);
  // A press that met the commit, which it could not stop, does not stop the write of the keys
  // either, which would leave the booked dues looking unposted until the next run; a press
  // while the write waits still ends it.
  const qdl::PostingLinks keyLinks{
      links.Program, links.Quarn,
      run.CommitSent && links.Stop.stop_requested() ? std::stop_token() : links.Stop};

  if (!run.FoundCommitted.isEmpty()) {
    const std::optional<int> written =
        qdl::writeDocumentKeys(keyLinks, run.FoundCommitted, dues, lines);
    if (written) addEarlierKeysLine(lines, *written);
    counts.EarlierKeys += written.value_or(0);
    if (!written) counts.Failed = true;
  }
  counts.Booked = static_cast<int>(run.Posted.size());
  if (!run.Posted.isEmpty()) {
    // Keys another seat wrote meanwhile, settling this run's pairs, stand as well.
    QList<DueDocument> writtenElsewhere;
    if (const std::optional<int> written =
            qdl::writeDocumentKeys(keyLinks, run.Posted, dues, lines, &writtenElsewhere)) {
      counts.Written = *written + static_cast<int>(writtenElsewhere.size());
    } else {
      counts.Failed = true;
      counts.KeysPending = true;
    }
  }
  HideProgress();
  return qdl::finishDuesPosting(lines, counts);
}

}  // namespace buchungmitgliedsbeitraege

bool PostMembershipDues(const QStringList& dueIDs, QString& resultText,
                        const QDateTime& bookingDate, const qdl::DuesLedgerSource& dues,
                        db::Connection* quarn, db::Connection* programLink) {
  using namespace buchungmitgliedsbeitraege;
  resultText.clear();
  qdl::ResultLines lines(resultText);
  // The run's window from its first call on, so that "Abbrechen" reaches every wait; its one
  // stop is the window's.
  ShowProgress(QCoreApplication::applicationName() + QStringLiteral(" - Mitgliedsbeiträge verbuchen"),
               std::max(1, static_cast<int>(dueIDs.size())));
  qdl::allowProgressCancel();
  const auto hide = qScopeGuard([] { HideProgress(); });
  const std::stop_token stop = qdl::progressStopToken();
  // The run's links, each its own unless handed in, gone at its end.
  RunLinks own;
  try {
    const db::Connection* sharedQuarn =
        quarn ? nullptr : qdl::shellServices().Quarn().SQLConnectionQuarn;
    if (!quarn && !sharedQuarn)
      throw db::SqlError(qdl::kQuarnLinkLost, db::ErrorKind::LostConnection);
    const db::Connection* sharedProgram = programLink ? nullptr : BaseConfig.Connection;
    if (throughQtSql(sharedQuarn) || throughQtSql(sharedProgram))
      own.Home = std::make_unique<db::CallHome>();
    if (sharedQuarn) {
      own.Quarn = openRunLink(*sharedQuarn, stop, own.Home.get());
      quarn = own.Quarn.get();
    }
    if (sharedProgram) {
      own.Program = openRunLink(*sharedProgram, stop, own.Home.get());
      programLink = own.Program.get();
    }
  } catch (const db::SqlError& error) {
    if (error.kind() == db::ErrorKind::Cancelled) {
      own.Stopped = true;
      lines.Add(qdl::kPostingStopped);
    } else {
      HideProgress();
      qdl::showPostingFailure(error.message());
    }
    lines.Add(QStringLiteral("Verbuchen nicht erfolgreich abgeschlossen."));
    return false;
  }
  if (own.Home) {
    own.Home->Serve(*quarn);
    own.Home->Serve(*programLink);
  }
  // The run's links are not made anew during it: the claims name the program link's attachment,
  // and a Quarn link lost inside the run's transaction took its bookings with it. (A Quarn link
  // handed in may have lost its attachment before the run: its first read connects it again.)
  const qdl::ReconnectRefused refused(*programLink);
  std::optional<qdl::ReconnectRefused> quarnRefused;
  if (own.Quarn) quarnRefused.emplace(*own.Quarn);
  // Made after the link and gone before it: what it prepared lives on the link.
  std::optional<qdl::DuesLedgerAccess> access;
  own.There([&] { access.emplace(dues(*programLink)); });
  const auto dropAccess = qScopeGuard([&] { own.There([&] { access.reset(); }); });
  return postOverLinks({*programLink, *quarn, stop}, dueIDs, bookingDate, *access, lines);
}
