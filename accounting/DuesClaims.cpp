#include "accounting/DuesClaims.h"

#include "framework/sql/CallBound.h"

#include <algorithm>
#include <chrono>

namespace qdl {

PendingLook lookAtPendingPostings(const PostingLinks& links, TDokumente& documents) {
  PendingLook look;
  QList<DueDocument> rows;
  links.OnProgram([&] { rows = readPendingPostings(links.Program); });
  links.OnQuarn([&] {
    for (const DueDocument& pair : std::as_const(rows)) {
      if (pair.RunOpen)
        look.Running.insert(pair.DueID);
      else if (documents.FindByIDAlpha(pair.DOKID))
        look.Committed << pair;
      else
        (pair.JournalRegister.isEmpty() ? look.OlderForm : look.Undecided) << pair;
    }
    documents.Close();
  });
  return look;
}

QStringList yearsToHold(const QList<DueDocument>& undecided, const DuesPostingSetup& setup) {
  QStringList years{setup.YearCode};
  for (const DueDocument& pair : undecided)
    if (!pair.YearCode.isEmpty()) years << pair.YearCode;
  years.removeDuplicates();
  return years;
}

QSet<int> passOverYear(PendingLook& look, const QString& yearCode) {
  QSet<int> passed;
  QList<DueDocument> undecided;
  for (const DueDocument& pair : std::as_const(look.Undecided)) {
    if (pair.YearCode == yearCode)
      passed.insert(pair.DueID);
    else
      undecided << pair;
  }
  look.Undecided = undecided;
  look.Running += passed;
  return passed;
}

void decidePendingPostings(const PostingLinks& links, TDokumente& documents, PendingLook& look) {
  QList<DueDocument> lost;
  links.OnQuarn([&] {
    for (const DueDocument& pair : std::as_const(look.Undecided))
      (documents.FindByIDAlpha(pair.DOKID) ? look.Committed : lost) << pair;
    documents.Close();
  });
  look.Undecided.clear();
  if (!lost.isEmpty()) links.OnProgram([&] { dropPendingPostings(links.Program, lost); });
}

QList<DueDocument> drawDocumentKeys(TDokumente& documents, const QList<int>& dueIDs,
                                    const DuesPostingSetup& setup) {
  QList<DueDocument> pairs;
  for (const int id : dueIDs) {
    DueDocument pair;
    pair.DueID = id;
    pair.DOKID = documents.DrawKey();
    pair.JournalRegister = setup.JournalRegister;
    pair.YearCode = setup.YearCode;
    pairs << pair;
  }
  return pairs;
}

DueClaims claimDues(const PostingLinks& links, const QList<DueDocument>& pairs) {
  DueClaims claims;
  if (pairs.isEmpty()) return claims;
  links.OnProgram([&] { claims.Refused = claimPendingPostings(links.Program, pairs); });
  for (const DueDocument& pair : pairs)
    if (!claims.Refused.contains(pair.DueID)) claims.Claimed << pair;
  return claims;
}

void cleanUpClaims(const PostingLinks& links, bool waitedOut, const std::function<void()>& call) {
  if (!waitedOut && !links.Stop.stop_requested()) {
    links.OnProgram(call, false);
    return;
  }
  // Enough for rows nobody holds, even on a busy server.
  constexpr std::chrono::seconds kMoment{2};
  links.OnProgramWithin(kMoment, call);
}

// The pairs whose row still names their document.
static QList<DueDocument> pairsStillPending(db::Connection& program,
                                            const QList<DueDocument>& pairs) {
  QSet<QPair<int, QString>> rows;
  for (const DueDocument& row : readPendingPostings(program)) rows.insert({row.DueID, row.DOKID});
  QList<DueDocument> left;
  for (const DueDocument& pair : pairs)
    if (rows.contains({pair.DueID, pair.DOKID})) left << pair;
  return left;
}

// The write of the pairs' keys as one bounded call; one that did not end by itself has failed.
static KeyWriteBack writeKeysBounded(const PostingLinks& links, const QList<DueDocument>& pairs,
                                     const DuesLedgerAccess& dues) {
  KeyWriteBack written;
  try {
    links.OnProgram(
        [&] { written = writeBackDocumentKeys(links.Program, pairs, dues.WriteDocumentKey); });
  } catch (const CallNotEnded& ended) {
    // A cancel that came as the write committed leaves it written.
    if (written.Written) return written;
    written = KeyWriteBack{};
    written.Kind = db::ErrorKind::Cancelled;
    written.Error = ended.End == CallEnd::Stopped
                        ? QStringLiteral("Das Eintragen wurde abgebrochen.")
                        : programNoAnswerReason(writeBound(links.Program));
  }
  return written;
}

std::optional<int> writeDocumentKeys(const PostingLinks& links, const QList<DueDocument>& pairs,
                                     const DuesLedgerAccess& dues, ResultLines& lines,
                                     QList<DueDocument>* writtenElsewhere) {
  QList<DueDocument> ours = pairs;
  KeyWriteBack written = writeKeysBounded(links, ours, dues);
  if (!written.Written && isSeatConflict(written.Kind)) {
    // Another seat wrote keys of these pairs meanwhile (their own run writing them, or another
    // run settling them): a pair whose row is gone is done, and no fault; the rest are tried once
    // more.
    try {
      links.OnProgram([&] { ours = pairsStillPending(links.Program, pairs); });
      written = ours.isEmpty() ? KeyWriteBack{true, {}, db::ErrorKind::Other, {}}
                               : writeKeysBounded(links, ours, dues);
    } catch (const std::exception&) {
      // The first failure stands.
    }
  }
  if (!written.Written) {
    try {
      cleanUpClaims(links, written.Kind == db::ErrorKind::Cancelled,
                    [&] { releasePendingPostings(links.Program, ours); });
    } catch (const std::exception&) {
      // A lost link ended the run's attachment as well: the pairs count as left behind anyway.
    }
    showKeyWriteFailure(written, ours);
    return std::nullopt;
  }
  // The keys are written; a due that cannot be read now is named as such. Null: not read.
  const auto readDue = [&](const DueDocument& pair, PaidDue& due) -> std::optional<bool> {
    try {
      bool found = false;
      links.OnProgram([&] { found = dues.ReadDue(pair.DueID, due); });
      return found;
    } catch (const std::exception&) {
      lines.Add(unreadDueLine(pair));
      return std::nullopt;
    }
  };
  for (const DueDocument& pair : written.NotSet) {
    PaidDue due;
    if (const std::optional<bool> found = readDue(pair, due))
      lines.Add(untiedDocumentLine(pair, *found ? &due : nullptr));
  }
  if (writtenElsewhere) {
    // The pairs another seat finished: done where their due carries their document.
    writtenElsewhere->clear();
    QSet<QPair<int, QString>> left;
    for (const DueDocument& pair : std::as_const(ours)) left.insert({pair.DueID, pair.DOKID});
    for (const DueDocument& pair : pairs) {
      if (left.contains({pair.DueID, pair.DOKID})) continue;
      PaidDue due;
      const std::optional<bool> found = readDue(pair, due);
      if (!found) continue;
      if (*found && due.DOKID == pair.DOKID)
        *writtenElsewhere << pair;
      else
        lines.Add(untiedDocumentLine(pair, *found ? &due : nullptr));
    }
  }
  return static_cast<int>(ours.size() - written.NotSet.size());
}

}  // namespace qdl
