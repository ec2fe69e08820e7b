#pragma once
// What the posting of dues needs of the membership area: a due's row of the dues view, the
// write of a document key into a due that carries none, and the installation of the posting
// behind the dues overview's "Verbuchen". The accounting interface does not link this area; the
// shell joins the two at start.

#include "accounting/AccountingService.h"
#include "members/DuesPosting.h"
#include "members/uMitgliedschaftFaelligkeitView.h"
#include "platform/sql/SqlConnection.h"

#include <memory>

namespace qdl {

// The due's row of the view (false when it is not there, also when its membership has no
// district or main person).
bool readDueRow(TMitgliedschaftFaelligkeitView& view, int dueID);

// The key write, prepared once for many writes: "update Mitgliedschaft_Faelligkeit set DOKID =
// :DOK, RVS = RVS + 1 where ID = :ID and (DOKID is null or DOKID = '')", and the look whether a
// due it left alone carries that very key. Where the server's update would wait for another
// seat's lock on the due without end (Oracle), the due is locked first, waiting no longer than
// the lock time-out in force when prepared (BoundedRowLock.h).
struct DueKeyStatements {
  std::unique_ptr<db::Statement> Lock;  // null where the update's own wait is bounded
  std::unique_ptr<db::Statement> Write;
  std::unique_ptr<db::Statement> Carries;
};
DueKeyStatements prepareDueDocumentKeyWrite(db::Connection& connection);
// Runs it for one due, in the connection's running transaction. A due that carries the key
// already (another seat wrote it for this run's document) is no conflict and stays as it is.
DueKeyWrite writeDueDocumentKey(DueKeyStatements& statements, int dueID,
                                const QString& documentKey);

// The dues as the accounting interface's posting reads and marks them (AccountingService.h), over
// `link` (a run's own attachment to the program's database): the rows of the view and the key
// write above.
DuesLedgerAccess membershipDuesAccess(db::Connection& link);

// The posting that the dues overview hands its chosen dues to.
void installDuesPosting(DuesPosting posting);

}  // namespace qdl
