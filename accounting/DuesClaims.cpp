#include "accounting/DuesClaims.h"

#include <algorithm>

namespace qdl {

PendingLook lookAtPendingPostings(db::Connection& program, TDokumente& documents) {
  PendingLook look;
  for (const DueDocument& pair : readPendingPostings(program)) {
    if (pair.RunOpen)
      look.Running.insert(pair.DueID);
    else if (documents.FindByIDAlpha(pair.DOKID))
      look.Committed << pair;
    else
      (pair.JournalRegister.isEmpty() ? look.OlderForm : look.Undecided) << pair;
  }
  documents.Close();
  return look;
}

QList<QPair<QString, QString>> registersToHold(const QList<DueDocument>& undecided,
                                               const DuesPostingSetup& setup) {
  QList<QPair<QString, QString>> registers{{setup.JournalRegister, setup.YearCode}};
  for (const DueDocument& pair : undecided)
    if (!pair.JournalRegister.isEmpty()) registers << qMakePair(pair.JournalRegister, pair.YearCode);
  std::sort(registers.begin(), registers.end());
  registers.erase(std::unique(registers.begin(), registers.end()), registers.end());
  return registers;
}

void passOverRegister(PendingLook& look, const QString& journalRegister, const QString& yearCode) {
  QList<DueDocument> undecided;
  for (const DueDocument& pair : std::as_const(look.Undecided)) {
    if (pair.JournalRegister == journalRegister && pair.YearCode == yearCode)
      look.Running.insert(pair.DueID);
    else
      undecided << pair;
  }
  look.Undecided = undecided;
}

void decidePendingPostings(db::Connection& program, TDokumente& documents, PendingLook& look) {
  QList<DueDocument> lost;
  for (const DueDocument& pair : std::as_const(look.Undecided))
    (documents.FindByIDAlpha(pair.DOKID) ? look.Committed : lost) << pair;
  documents.Close();
  look.Undecided.clear();
  if (!lost.isEmpty()) dropPendingPostings(program, lost);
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

DueClaims claimDues(db::Connection& program, const QList<DueDocument>& pairs) {
  DueClaims claims;
  if (pairs.isEmpty()) return claims;
  claims.Refused = claimPendingPostings(program, pairs);
  for (const DueDocument& pair : pairs)
    if (!claims.Refused.contains(pair.DueID)) claims.Claimed << pair;
  return claims;
}

std::optional<int> writeDocumentKeys(db::Connection& program, const QList<DueDocument>& pairs,
                                     const DuesLedgerAccess& dues, ResultLines& lines) {
  const KeyWriteBack written = writeBackDocumentKeys(program, pairs, dues.WriteDocumentKey);
  if (!written.Written) {
    try {
      releasePendingPostings(program, pairs);
    } catch (const std::exception&) {
      // A lost link ended the run's attachment as well: the pairs count as left behind anyway.
    }
    showKeyWriteFailure(written, pairs);
    return std::nullopt;
  }
  for (const DueDocument& pair : written.NotSet) {
    PaidDue due;
    lines.Add(untiedDocumentLine(pair, dues.ReadDue(pair.DueID, due) ? &due : nullptr));
  }
  return static_cast<int>(pairs.size() - written.NotSet.size());
}

}  // namespace qdl
