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
#include "framework/sql/CallBound.h"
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
  QString Logged{};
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
    const std::chrono::seconds bound = qdl::writeBound(*ended->Link);
    return ended->Link == &quarn ? qdl::quarnNoAnswerText(bound) : qdl::programNoAnswerText(bound);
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
      return qdl::quarnSilentText(qdl::writeBound(quarn));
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

// What one bounded call of the booking left: the dues it booked, and the due it stopped at
// (Open), which the run then tells.
struct BookingSlice {
  qdl::PaidDue Due;
  bool Found = false;
  bool Bookable = false;
  bool QuarnClosed = false;
  bool Open = false;  // the due at the run's next place waits to be told
  qdl::DueAccounts Accounts;
  std::optional<qdl::DueBooking> Made;
  qsizetype Booked = 0;
};

// The steps of the run's Quarn transaction, in their order (Book). Each step says which link
// its calls go to before it makes them (Phase): a failure out of it is told as that link's, and
// the claims left are dropped, or released once the commit was sent.
class YearRun {
 public:
  YearRun(const qdl::PostingLinks& links, qdl::DuesLedgerRecords& records,
          const qdl::DuesPostingSetup& setup, const qdl::DuesLedgerAccess& dues,
          qdl::PendingLook& look, qdl::ResultLines& lines, qdl::DuesRunCounts& counts)
      : links_(links),
        quarn_(links.Quarn),
        stop_(links.Stop),
        records_(records),
        dokument_(*records.Dokumente),
        setup_(setup),
        dues_(dues),
        look_(look),
        lines_(lines),
        counts_(counts) {}

  // The dues of the setup that `leftOut` and the look's running rows leave to this run, booked.
  QuarnRun Book(const QSet<int>& leftOut) {
    for (const int id : setup_.DueIDs)
      if (!look_.Running.contains(id) && !leftOut.contains(id)) candidates_ << id;
    if (candidates_.isEmpty() && look_.Undecided.isEmpty()) return run_;
    qdl::BusinessYearHold hold(quarn_, stop_);
    try {
      StartTransaction();
      HoldYears(hold);
      DecideEarlierRows();
      qdl::DueClaims claims = Claim(DrawKeys());
      const QList<DueDocument> notBooked = BookClaimed(claims.Claimed);
      Seal(notBooked);
      Commit();
    } catch (const RunFailure& failure) {
      Failed(failure);
    } catch (const std::exception& error) {
      Failed(error);
    }
    CleanUpClaims();
    return run_;
  }

 private:
  // Where the run is: which link an exception came from, and what its claims become.
  enum class Phase { OnQuarn, OnProgram, Committing, Committed };

  bool Stopped() const { return qdl::postingStopRequested(stop_); }

  // A step's calls on the program's link; an exception out of them leaves the phase there.
  template <typename Work>
  auto OnProgram(Work&& work) {
    phase_ = Phase::OnProgram;
    auto result = work();
    phase_ = Phase::OnQuarn;
    return result;
  }

  void StartTransaction() {
    TBaseResult started = TBaseResult::bcOK;
    links_.OnQuarn([&] { started = dokument_.StartTransaction(); });
    if (started != TBaseResult::bcOK) throw RunFailure{{}, quarnFailureText(quarn_, started)};
  }

  // The run's year and the years of the rows earlier runs left; rows of a year another
  // transaction holds (or Quarn no longer has) wait, passed over with a line.
  void HoldYears(qdl::BusinessYearHold& hold) {
    for (const auto& [yearCode, held] : hold.Hold(qdl::yearsToHold(look_.Undecided, setup_))) {
      using Result = qdl::YearHold::Result;
      if (held.Outcome == Result::Held) continue;
      const bool own = yearCode == setup_.YearCode;
      if (own || (held.Outcome != Result::Busy && held.Outcome != Result::Missing))
        throw RunFailure{qdl::postingCommand({}, 0), yearHoldText(links_, yearCode, held),
                         held.Outcome == Result::Stopped};
      int passed = 0;
      for (const int id : qdl::passOverYear(look_, yearCode))
        if (candidates_.removeOne(id)) ++passed;
      counts_.Running += passed;
      if (held.Outcome == Result::Busy)
        qdl::addRunningLine(lines_, passed);
      else if (passed > 0)
        lines_.Add(qdl::dueCount(passed) +
                   QStringLiteral(" übergangen: Das Geschäftsjahr %1, unter dem ein früherer Lauf "
                                  "sie vorgemerkt hat, fehlt in Quarn.")
                       .arg(yearCode));
    }
  }

  // The rows earlier runs left, decided under the years held: those Quarn committed are not
  // booked again.
  void DecideEarlierRows() {
    OnProgram([&] {
      qdl::decidePendingPostings(links_, dokument_, look_);
      return true;
    });
    run_.FoundCommitted = look_.Committed;
    for (const DueDocument& pair : std::as_const(run_.FoundCommitted))
      candidates_.removeOne(pair.DueID);
  }

  // Every call on Quarn in the run's transaction waits no longer than its bound, and all but
  // the commit end at "Abbrechen".
  QList<DueDocument> DrawKeys() {
    QList<DueDocument> drawn;
    const qdl::CallEnd drawing = qdl::runBoundedOn(
        quarn_, stop_, [&] { drawn = qdl::drawDocumentKeys(dokument_, candidates_, setup_); });
    if (drawing == qdl::CallEnd::OutOfTime)
      throw RunFailure{{}, qdl::quarnNoAnswerText(qdl::writeBound(quarn_))};
    if (drawing == qdl::CallEnd::Stopped || Stopped())
      throw RunFailure{{}, qdl::kPostingStopped, true};
    return drawn;
  }

  qdl::DueClaims Claim(const QList<DueDocument>& drawn) {
    qdl::DueClaims claims = OnProgram([&] { return qdl::claimDues(links_, drawn); });
    claimed_ = claims.Claimed;
    counts_.Running += static_cast<int>(claims.Refused.size());
    qdl::addRunningLine(lines_, static_cast<int>(claims.Refused.size()));
    return claims;
  }

  // Read after the claim, which keeps other runs from writing the due's key, and just before
  // the booking: the claim does not keep the operator from marking the due unpaid, changing
  // its amount or deleting it while the dues before it are booked.
  // Dues are read and booked in bounded calls of a few milliseconds each, one due after the
  // other, so that dues that answer at once cost no thread hand-over each; a call ends at the
  // first due that is not simply booked, which is then told here. The call names the link it
  // goes to (the program's link, then Quarn's). The dues not booked, without a fault.
  QList<DueDocument> BookClaimed(QList<DueDocument>& claimed) {
    QList<DueDocument> notBooked;
    qsizetype next = 0;
    while (next < claimed.size()) {
      if (Stopped()) throw RunFailure{{}, qdl::kPostingStopped, true};
      BookingSlice slice;
      qdl::BusyLink busy(links_.Program);
      const QDeadlineTimer time(kBookingSlice);
      const qdl::CallEnd end =
          qdl::runBoundedOn(busy, stop_, [&] { BookSlice(claimed, next, time, slice, busy); });
      phase_ = Phase::OnQuarn;
      if (slice.Booked > 0) StepProgress(static_cast<int>(slice.Booked));
      if (end == qdl::CallEnd::Stopped) throw RunFailure{{}, qdl::kPostingStopped, true};
      if (end == qdl::CallEnd::OutOfTime) {
        programWaitedOut_ = &busy.Get() == &links_.Program;
        throw RunFailure{slice.Made ? slice.Made->Command : QString(),
                         &busy.Get() == &quarn_
                             ? qdl::quarnNoAnswerText(qdl::writeBound(quarn_))
                             : qdl::programNoAnswerText(qdl::writeBound(links_.Program))};
      }
      if (!slice.Open) continue;
      StepProgress();
      TellOpenDue(slice, claimed[next++], notBooked);
    }
    if (Stopped()) throw RunFailure{{}, qdl::kPostingStopped, true};
    return notBooked;
  }

  // One bounded call of the booking: from the due at `next` on, each read on the program's link
  // and booked on Quarn's, until one is not simply booked, the slice's time is over or the run
  // is stopped.
  void BookSlice(QList<DueDocument>& claimed, qsizetype& next, const QDeadlineTimer& time,
                 BookingSlice& slice, qdl::BusyLink& busy) {
    for (;;) {
      DueDocument& pair = claimed[next];
      slice.Open = true;
      slice.Made.reset();
      busy.Set(links_.Program);
      phase_ = Phase::OnProgram;
      slice.Found = dues_.ReadDue(pair.DueID, slice.Due);
      slice.Bookable = slice.Found && slice.Due.BEZAHLT == 1 && slice.Due.DOKID.isEmpty();
      if (!slice.Bookable) return;
      phase_ = Phase::OnQuarn;
      // A closed link is not opened again from the booking's thread (which would ask the
      // operator there).
      slice.QuarnClosed = !quarn_.isOpen();
      if (slice.QuarnClosed) return;
      busy.Set(quarn_);
      slice.Accounts = qdl::dueAccounts(records_, slice.Due);
      if (!slice.Accounts.Missing.isEmpty()) return;
      LastErrorKind = db::ErrorKind::Other;
      slice.Made = qdl::bookDue(records_, setup_, slice.Due, slice.Accounts, pair.DOKID);
      if (slice.Made->Result != TBaseResult::bcOK) return;
      pair.Command = slice.Made->Command;
      run_.Posted << pair;
      slice.Open = false;
      ++slice.Booked;
      if (++next == claimed.size() || stop_.stop_requested() || time.hasExpired()) return;
    }
  }

  // The due a slice stopped at: passed over (posted since it was chosen, no longer paid, or
  // without accounts), or the end of the run.
  void TellOpenDue(const BookingSlice& slice, const DueDocument& pair,
                   QList<DueDocument>& notBooked) {
    if (slice.QuarnClosed) throw RunFailure{{}, qdl::kQuarnLinkLost};
    if (!slice.Bookable) {
      // Posted since it was chosen (its claim went through, so that run is over): no fault.
      if (slice.Found && !slice.Due.DOKID.isEmpty()) ++counts_.PostedElsewhere;
      notBooked << pair;
      return;
    }
    if (!slice.Made) {
      for (const QString& line : slice.Accounts.Missing) lines_.Add(line);
      notBooked << pair;
      return;
    }
    const QString serverText = LastErrorText;
    const bool registerFailed = slice.Made->RegisterFailed;
    throw RunFailure{
        slice.Made->Command,
        quarnFailureText(quarn_, slice.Made->Result, registerFailed ? &setup_ : nullptr), false,
        registerFailed ? serverText : QString()};
  }

  // The claims of the dues not booked dropped, those of the booked ones sealed. Also the check
  // of the program's link right before the commit: a run that lost it, or whose program's
  // database stopped answering, rolls Quarn back, since its keys could not be written.
  void Seal(const QList<DueDocument>& notBooked) {
    phase_ = Phase::OnProgram;
    if (!notBooked.isEmpty())
      links_.OnProgram([&] { qdl::dropPendingPostings(links_.Program, notBooked); });
    if (!run_.Posted.isEmpty())
      links_.OnProgram([&] { qdl::sealPendingPostings(links_.Program, run_.Posted); });
  }

  // Out of the reach of "Abbrechen": once the commit is sent only Quarn knows whether it kept
  // the documents. The commit's own result decides; one that failed after its bound is in
  // doubt like one whose link broke inside it, and the next run finds out under the year.
  void Commit() {
    phase_ = Phase::Committing;
    run_.CommitSent = true;
    TBaseResult committed = TBaseResult::bcOK;
    const qdl::CallEnd committing = qdl::runBoundedOn(quarn_, std::stop_token(), [&] {
      committed = dokument_.EndTransaction(TBaseResult::bcOK);
    });
    if (committed != TBaseResult::bcOK) {
      // A link lost inside the commit leaves open whether Quarn kept the documents.
      const QString text = quarnFailureText(quarn_, committed);
      throw RunFailure{{},
                       text == qdl::kQuarnLinkLost || committing == qdl::CallEnd::OutOfTime
                           ? qdl::kQuarnLinkLostInCommit
                           : text};
    }
    phase_ = Phase::Committed;
  }

  // Nothing of a run that broke off stays in Quarn, whatever the last result said; a Quarn that
  // stopped answering does not keep the run from ending.
  void RollBack() {
    if (phase_ == Phase::Committed) return;
    try {
      links_.OnQuarn([&] { dokument_.EndTransaction(TBaseResult::bcUnknownError); }, false);
    } catch (const std::exception&) {
      // The link is ended: the server rolls back.
    }
  }

  void Failed(const RunFailure& failure) {
    RollBack();
    if (failure.Stopped) {
      lines_.Add(failure.Text);
    } else {
      qdl::showPostingFailure(failure.Text);
      protocol(links_, failure.Command, failure.Logged.isEmpty() ? failure.Text : failure.Logged);
    }
    counts_.Failed = true;
    run_.Posted.clear();
  }

  void Failed(const std::exception& error) {
    RollBack();
    const auto* ended = dynamic_cast<const qdl::CallNotEnded*>(&error);
    const auto* sqlError = dynamic_cast<const db::SqlError*>(&error);
    // A call on the program's link that ran out its bound, or waited out its lock time-out on a
    // row another session holds: the clean-up does not wait for that lock a second time.
    programWaitedOut_ =
        (ended && ended->Link == &links_.Program) ||
        (sqlError && phase_ == Phase::OnProgram && qdl::isSeatConflict(sqlError->kind()));
    // The decision on earlier rows reads Quarn as well: a Quarn link lost there is Quarn's (the
    // run's transaction opened it).
    QString text = exceptionText(error, quarn_, phase_ == Phase::OnProgram && quarn_.isOpen());
    if (phase_ == Phase::Committing && text == qdl::kQuarnLinkLost)
      text = qdl::kQuarnLinkLostInCommit;
    if (isStop(error)) {
      lines_.Add(text);
    } else {
      qdl::showPostingFailure(text);
      protocol(links_, run_.Posted.isEmpty() ? QString() : run_.Posted.last().Command, text);
    }
    counts_.Failed = true;
    run_.Posted.clear();
  }

  // The claims of a run that did not commit go; after a failed commit the next run decides by
  // what Quarn holds, under the year.
  void CleanUpClaims() {
    if (phase_ == Phase::Committed || claimed_.isEmpty()) return;
    try {
      qdl::cleanUpClaims(links_, programWaitedOut_, [&] {
        if (phase_ == Phase::Committing)
          qdl::releasePendingPostings(links_.Program, claimed_);
        else
          qdl::dropPendingPostings(links_.Program, claimed_);
      });
    } catch (const std::exception&) {
      // The next run finds them and, under the year, decides by what Quarn holds.
    }
  }

  const qdl::PostingLinks& links_;
  db::Connection& quarn_;
  const std::stop_token& stop_;
  qdl::DuesLedgerRecords& records_;
  TDokumente& dokument_;
  const qdl::DuesPostingSetup& setup_;
  const qdl::DuesLedgerAccess& dues_;
  qdl::PendingLook& look_;
  qdl::ResultLines& lines_;
  qdl::DuesRunCounts& counts_;

  QuarnRun run_;
  QList<int> candidates_;
  QList<DueDocument> claimed_;
  Phase phase_ = Phase::OnQuarn;
  // A call on the program's database ended by its bound: the clean-up does not wait for that
  // lock again.
  bool programWaitedOut_ = false;
};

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

  const QuarnRun run = YearRun(links, records, setup, dues, *look, lines, counts).Book(leftOut);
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
