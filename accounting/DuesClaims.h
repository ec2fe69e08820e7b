#pragma once
// The claims of a run of the dues posting (the rows of FAELLIGKEIT_VERBUCHUNG, see
// uOffeneVerbuchungen.h) as the run handles them: what earlier runs left, the decision about
// rows whose document Quarn lacks (only under the business years their runs held), the
// claims of the run's own dues before it books them, and the write of the keys after the commit.

#include "accounting/BoundedPostingCall.h"
#include "accounting/DuesPostingReport.h"
#include "accounting/DuesPostingSetup.h"
#include "accounting/uBuchungMitgliedsbeitraege.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QSet>

#include <functional>
#include <optional>

namespace qdl {

// The rows as a run finds them before it books.
struct PendingLook {
  QSet<int> Running;             // of runs seen still attached, or whose year another
                                 // transaction holds: passed over
  QList<DueDocument> Committed;  // the document stands in Quarn: its key is to be written
  QList<DueDocument> Undecided;  // no document seen: decided under the row's year
  // No document seen, and the row names no register (an older version of the program wrote it):
  // no hold shows whether that run can still commit the document, so the due is passed over.
  QList<DueDocument> OlderForm;
};
// Reads the rows and looks for their documents in Quarn; raises on a database failure.
PendingLook lookAtPendingPostings(const PostingLinks& links, TDokumente& documents);

// The business years (year codes) a run holds before it decides and books: its own and those
// the undecided rows name, each once (BusinessYearHold takes them in its one order).
QStringList yearsToHold(const QList<DueDocument>& undecided, const DuesPostingSetup& setup);
// Another transaction holds the year of these undecided rows (or Quarn lacks it): they are
// passed over. Their dues.
QSet<int> passOverYear(PendingLook& look, const QString& yearCode);

// Under the held years no run that claimed an undecided row can still commit its document:
// a row whose document Quarn shows now moves to Committed, the others are dropped. Raises on a
// database failure.
void decidePendingPostings(const PostingLinks& links, TDokumente& documents, PendingLook& look);

// The run's pairs before their claim: each due with a new document key drawn from Quarn and the
// run's register and year.
QList<DueDocument> drawDocumentKeys(TDokumente& documents, const QList<int>& dueIDs,
                                    const DuesPostingSetup& setup);

struct DueClaims {
  QList<DueDocument> Claimed;
  QList<int> Refused;  // another run claimed them first
};
// Claims the pairs' dues for this run in one committed step of the program's database; raises
// when the claims could not be written.
DueClaims claimDues(const PostingLinks& links, const QList<DueDocument>& pairs);

// A step that forgets or releases the run's claims once the run broke off: not ended by
// "Abbrechen", only by its bound. After "Abbrechen", or once a call of the run (`waitedOut`)
// waited out its bound on a lock, it does not wait for that lock a second time: it has a moment,
// and what it cannot do then stays as a lost link leaves it, for the next run to decide under the
// year. Raises CallNotEnded where it did not end.
void cleanUpClaims(const PostingLinks& links, bool waitedOut, const std::function<void()>& call);

// Writes the keys of committed documents and forgets their rows; names the dues that keep no
// key in the result. The number of keys written here: a pair whose row another seat removed
// while this write waited for it (it wrote the key) is done and not counted. None when the write
// failed (shown, the rows stay, their run marked as over, so that the next run of any seat
// writes them). With `writtenElsewhere`, such pairs whose due carries their document are listed
// there (the others are named as keeping no key). A write that "Abbrechen" or its bound ended
// is such a failure.
std::optional<int> writeDocumentKeys(const PostingLinks& links, const QList<DueDocument>& pairs,
                                     const DuesLedgerAccess& dues, ResultLines& lines,
                                     QList<DueDocument>* writtenElsewhere = nullptr);

}  // namespace qdl
