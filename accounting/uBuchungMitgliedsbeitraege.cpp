#include "accounting/uBuchungMitgliedsbeitraege.h"

#include "accounting/BoundedQuarnCall.h"
#include "accounting/BusinessYearHold.h"
#include "accounting/DuesBooking.h"
#include "accounting/DuesClaims.h"
#include "accounting/DuesPostingReport.h"
#include "accounting/DuesPostingSetup.h"
#include "accounting/DuesPostingStructure.h"
#include "base/uCommon.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uProtokoll.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uSqlErrors.h"
#include "framework/ui/ShellServices.h"

#include <QtCore/QCoreApplication>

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

// A failure that ends the run's Quarn transaction: the protocol command and the operator's text
// (none shown for "Abbrechen", which the result text tells).
struct RunFailure {
  QString Command;
  QString Text;
  bool Stopped = false;
};

// The text of a failed write or call on Quarn (LastErrorKind, LastErrorText).
QString quarnFailureText(db::Connection& quarn, TBaseResult result, bool registerCall) {
  if (result == TBaseResult::bcLostConnection || LastErrorKind == db::ErrorKind::LostConnection ||
      !quarn.isOpen())
    return qdl::kQuarnLinkLost;
  // A register that another seat's run holds, or makes for the year at this moment.
  if (qdl::isSeatConflict(LastErrorKind) ||
      (registerCall && LastErrorKind == db::ErrorKind::DuplicateKey))
    return qdl::kOtherSeatPosting;
  // The record classes keep the server's words only.
  if (qdl::isNoPrivilegeError(db::SqlError(LastErrorText, LastErrorKind), GetServerType(quarn)))
    return qdl::postingRightsText(quarn, LastErrorText);
  return LastErrorText;
}

// The text of an exception out of the run, by the link it came from.
QString exceptionText(const std::exception& error, db::Connection& quarn, bool onProgram) {
  const auto* sqlError = dynamic_cast<const db::SqlError*>(&error);
  if ((sqlError && sqlError->kind() == db::ErrorKind::LostConnection) ||
      (!onProgram && !quarn.isOpen()))
    return onProgram ? qdl::kProgramLinkLost : qdl::kQuarnLinkLost;
  if (!onProgram && sqlError && qdl::isNoPrivilegeError(*sqlError, GetServerType(quarn)))
    return qdl::postingRightsText(quarn, sqlError->message());
  return qdl::failureText(error);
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

// What earlier runs left: the keys of their committed documents are written; the dues of runs
// that may still be open are passed over. Nothing when the look failed (shown).
std::optional<qdl::PendingLook> settleEarlierRuns(db::Connection& program,
                                                  qdl::DuesLedgerRecords& records,
                                                  const qdl::DuesLedgerAccess& dues,
                                                  qdl::ResultLines& lines,
                                                  qdl::DuesRunCounts& counts,
                                                  QSet<int>& unsettled) {
  qdl::PendingLook look;
  try {
    look = qdl::lookAtPendingPostings(program, *records.Dokumente);
  } catch (const std::exception& error) {
    qdl::showPostingFailure(exceptionText(error, *records.Quarn, true));
    return std::nullopt;
  }
  if (!look.Committed.isEmpty()) {
    if (const std::optional<int> written =
            qdl::writeDocumentKeys(program, look.Committed, dues, lines)) {
      counts.EarlierKeys += *written;
    } else {
      // Their rows stay: the next run writes them.
      for (const DueDocument& pair : std::as_const(look.Committed)) unsettled.insert(pair.DueID);
      counts.Failed = true;
    }
    look.Committed.clear();
  }
  addEarlierKeysLine(lines, counts.EarlierKeys);
  return look;
}

// The text of a year the run could not hold. A year that another transaction holds is another
// seat's while the program's database shows claims of a run; without any, a Quarn user holds it.
QString yearHoldText(db::Connection& program, db::Connection& quarn, const QString& yearCode,
                     const qdl::YearHold& hold) {
  using Result = qdl::YearHold::Result;
  switch (hold.Outcome) {
    case Result::Busy: {
      bool claims = true;
      try {
        claims = !qdl::readPendingPostings(program).isEmpty();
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
      return qdl::quarnSilentText(qdl::quarnCallBoundSeconds(quarn));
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
};

QuarnRun bookUnderYears(db::Connection& program, qdl::DuesLedgerRecords& records,
                        const qdl::DuesPostingSetup& setup, const qdl::DuesLedgerAccess& dues,
                        qdl::PendingLook& look, const QSet<int>& unsettled, qdl::ResultLines& lines,
                        qdl::DuesRunCounts& counts, const std::stop_token& stop) {
  QuarnRun run;
  QList<int> candidates;
  for (const int id : setup.DueIDs)
    if (!look.Running.contains(id) && !unsettled.contains(id)) candidates << id;
  if (candidates.isEmpty() && look.Undecided.isEmpty()) return run;

  db::Connection& quarn = *records.Quarn;
  TDokumente& dokument = *records.Dokumente;
  qdl::BusinessYearHold hold(quarn, stop);
  const auto stopped = [&] { return qdl::postingStopRequested(stop); };
  QList<DueDocument> claimed;
  // Where the run is: which link an exception came from, and what its claims become.
  enum class Phase { OnQuarn, OnProgram, Committing, Committed };
  Phase phase = Phase::OnQuarn;
  try {
    TBaseResult last = dokument.StartTransaction();
    if (last != TBaseResult::bcOK) throw RunFailure{{}, quarnFailureText(quarn, last, false)};
    for (const auto& [yearCode, held] : hold.Hold(qdl::yearsToHold(look.Undecided, setup))) {
      using Result = qdl::YearHold::Result;
      if (held.Outcome == Result::Held) continue;
      const bool own = yearCode == setup.YearCode;
      // Rows of a year another transaction holds (or Quarn no longer has) wait.
      if (own || (held.Outcome != Result::Busy && held.Outcome != Result::Missing))
        throw RunFailure{qdl::postingCommand({}, 0), yearHoldText(program, quarn, yearCode, held),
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
    qdl::decidePendingPostings(program, dokument, look);
    run.FoundCommitted = look.Committed;
    for (const DueDocument& pair : std::as_const(run.FoundCommitted)) candidates.removeOne(pair.DueID);
    phase = Phase::OnQuarn;
    // Every call on Quarn in the run's transaction waits no longer than its bound, and all but
    // the commit end at "Abbrechen".
    QList<DueDocument> drawn;
    const qdl::QuarnCallEnd drawing = qdl::runBoundedOnQuarn(
        quarn, stop, [&] { drawn = qdl::drawDocumentKeys(dokument, candidates, setup); });
    if (drawing == qdl::QuarnCallEnd::OutOfTime)
      throw RunFailure{{}, qdl::quarnNoAnswerText(qdl::quarnCallBoundSeconds(quarn))};
    if (drawing == qdl::QuarnCallEnd::Stopped || stopped())
      throw RunFailure{{}, qdl::kPostingStopped, true};
    phase = Phase::OnProgram;
    qdl::DueClaims claims = qdl::claimDues(program, drawn);
    phase = Phase::OnQuarn;
    claimed = claims.Claimed;
    counts.Running += static_cast<int>(claims.Refused.size());
    qdl::addRunningLine(lines, static_cast<int>(claims.Refused.size()));

    QList<DueDocument> notBooked;
    for (DueDocument& pair : claims.Claimed) {
      StepProgress();
      if (stopped()) throw RunFailure{{}, qdl::kPostingStopped, true};
      // Read after the claim: a key another run wrote before it is seen now.
      qdl::PaidDue due;
      if (!dues.ReadDue(pair.DueID, due) || due.BEZAHLT != 1 || !due.DOKID.isEmpty()) {
        notBooked << pair;
        continue;
      }
      // The booking's calls on Quarn wait no longer than their bound, and "Abbrechen" reaches
      // them; each booking reserves its number, takes it and ends the reservation itself.
      // A closed link is not opened again from the booking's thread (which would ask the
      // operator there).
      if (!quarn.isOpen()) throw RunFailure{{}, qdl::kQuarnLinkLost};
      qdl::DueAccounts accounts;
      std::optional<qdl::DueBooking> made;
      const qdl::QuarnCallEnd end = qdl::runBoundedOnQuarn(quarn, stop, [&] {
        accounts = qdl::dueAccounts(records, due);
        if (!accounts.Missing.isEmpty()) return;
        LastErrorKind = db::ErrorKind::Other;
        made = qdl::bookDue(records, setup, due, accounts, pair.DOKID);
      });
      if (end == qdl::QuarnCallEnd::Stopped) throw RunFailure{{}, qdl::kPostingStopped, true};
      if (end == qdl::QuarnCallEnd::OutOfTime)
        throw RunFailure{made ? made->Command : QString(),
                         qdl::quarnNoAnswerText(qdl::quarnCallBoundSeconds(quarn))};
      if (!made) {
        for (const QString& line : accounts.Missing) lines.Add(line);
        notBooked << pair;
        continue;
      }
      const qdl::DueBooking& booking = *made;
      if (booking.Result != TBaseResult::bcOK)
        throw RunFailure{booking.Command,
                         quarnFailureText(quarn, booking.Result, booking.RegisterFailed)};
      pair.Command = booking.Command;
      run.Posted << pair;
    }
    if (stopped()) throw RunFailure{{}, qdl::kPostingStopped, true};

    phase = Phase::OnProgram;
    if (!notBooked.isEmpty()) qdl::dropPendingPostings(program, notBooked);
    // Also the check of the program's link right before the commit: a run that lost it rolls
    // Quarn back, since its keys could not be written.
    if (!run.Posted.isEmpty()) qdl::sealPendingPostings(program, run.Posted);
    phase = Phase::Committing;
    // Out of the reach of "Abbrechen": once the commit is sent only Quarn knows whether it kept
    // the documents. The commit's own result decides; one that failed after its bound is in
    // doubt like one whose link broke inside it, and the next run finds out under the year.
    const qdl::QuarnCallEnd committing = qdl::runBoundedOnQuarn(
        quarn, std::stop_token(), [&] { last = dokument.EndTransaction(TBaseResult::bcOK); });
    if (last != TBaseResult::bcOK) {
      // A link lost inside the commit leaves open whether Quarn kept the documents.
      const QString text = quarnFailureText(quarn, last, false);
      throw RunFailure{{},
                       text == qdl::kQuarnLinkLost || committing == qdl::QuarnCallEnd::OutOfTime
                           ? qdl::kQuarnLinkLostInCommit
                           : text};
    }
    phase = Phase::Committed;
  } catch (const RunFailure& failure) {
    if (phase != Phase::Committed) dokument.EndTransaction(TBaseResult::bcUnknownError);
    if (failure.Stopped) {
      lines.Add(failure.Text);
    } else {
      qdl::showPostingFailure(failure.Text);
      AddProtocolEntry(failure.Command, failure.Text);
    }
    counts.Failed = true;
    run.Posted.clear();
  } catch (const std::exception& error) {
    // Nothing of a run that broke off stays in Quarn, whatever the last result said.
    if (phase != Phase::Committed) dokument.EndTransaction(TBaseResult::bcUnknownError);
    QString text = exceptionText(error, quarn, phase == Phase::OnProgram);
    if (phase == Phase::Committing && text == qdl::kQuarnLinkLost)
      text = qdl::kQuarnLinkLostInCommit;
    qdl::showPostingFailure(text);
    AddProtocolEntry(run.Posted.isEmpty() ? QString() : run.Posted.last().Command, text);
    counts.Failed = true;
    run.Posted.clear();
  }
  if (phase != Phase::Committed && !claimed.isEmpty()) {
    try {
      // After a failed commit the next run decides by what Quarn holds, under the year.
      if (phase == Phase::Committing)
        qdl::releasePendingPostings(program, claimed);
      else
        qdl::dropPendingPostings(program, claimed);
    } catch (const std::exception&) {
      // The next run finds them and, under the year, decides by what Quarn holds.
    }
  }
  return run;
}

}  // namespace buchungmitgliedsbeitraege

void AddProtocolEntry(const QString& command, const QString& message) {
  // Whether the row was written is not examined: the protocol never stops a posting.
  qdl::writeProtokoll(command, message);
}

bool PostMembershipDues(const QStringList& dueIDs, QString& resultText,
                        const QDateTime& bookingDate, const qdl::DuesLedgerAccess& dues,
                        db::Connection* quarn) {
  using namespace buchungmitgliedsbeitraege;
  resultText.clear();
  if (!qdl::mayPostOnProgramDatabase(*BaseConfig.Connection)) return false;
  if (!quarn) quarn = qdl::shellServices().Quarn().SQLConnectionQuarn;
  qdl::DuesLedgerRecords records(quarn);
  qdl::DuesPostingCheck check;
  try {
    check = qdl::checkDuesPosting(dueIDs, bookingDate, records);
  } catch (const std::exception& error) {
    // An account that may not read a table the checks read, or a link that is gone.
    const auto* sqlError = dynamic_cast<const db::SqlError*>(&error);
    const QString text = sqlError && qdl::isNoPrivilegeError(*sqlError, GetServerType(*quarn))
                             ? qdl::postingRightsText(*quarn, sqlError->message())
                             : exceptionText(error, *quarn, false);
    qdl::showPostingFailure(text);
    AddProtocolEntry({}, text);
    resultText = QStringLiteral("Verbuchen nicht erfolgreich abgeschlossen.");
    return false;
  }
  if (!check.Setup) {
    qdl::messageDlg(check.Refusal, qdl::MsgDlgType::mtError, qdl::mbOK);
    return false;
  }
  const qdl::DuesPostingSetup& setup = *check.Setup;
  db::Connection& program = *BaseConfig.Connection;
  qdl::ResultLines lines(resultText);
  qdl::DuesRunCounts counts;
  counts.Total = static_cast<int>(setup.DueIDs.size());

  QSet<int> unsettled;
  std::optional<qdl::PendingLook> look =
      settleEarlierRuns(program, records, dues, lines, counts, unsettled);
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
      unsettled.insert(pair.DueID);
    }
  counts.Running += static_cast<int>(olderForm.size());
  addOlderFormLines(lines, olderForm);

  ShowProgress(QCoreApplication::applicationName() + QStringLiteral(" - Mitgliedsbeiträge verbuchen"),
               counts.Total);
  qdl::allowProgressCancel();
  // The run's one stop: "Abbrechen" in the progress window, where one shows.
  const QuarnRun run = bookUnderYears(program, records, setup, dues, *look, unsettled, lines,
                                      counts, qdl::progressStopToken());
  HideProgress();

  if (!run.FoundCommitted.isEmpty()) {
    const std::optional<int> written =
        qdl::writeDocumentKeys(program, run.FoundCommitted, dues, lines);
    if (written) addEarlierKeysLine(lines, *written);
    counts.EarlierKeys += written.value_or(0);
    if (!written) counts.Failed = true;
  }
  counts.Booked = static_cast<int>(run.Posted.size());
  if (!run.Posted.isEmpty()) {
    // Keys another seat wrote meanwhile, settling this run's pairs, stand as well.
    int writtenElsewhere = 0;
    if (const std::optional<int> written =
            qdl::writeDocumentKeys(program, run.Posted, dues, lines, &writtenElsewhere)) {
      counts.Written = *written + writtenElsewhere;
    } else {
      counts.Failed = true;
      counts.KeysPending = true;
    }
  }
  return qdl::finishDuesPosting(lines, counts);
}
