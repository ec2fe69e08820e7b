#pragma once
// What the posting of dues needs of the membership area: a due's row of the dues view, the
// write of a document key into a due that carries none, and the installation of the posting
// behind the dues overview's "Verbuchen". The accounting interface does not link this area; the
// shell joins the two at start.

#include "members/DuesPosting.h"
#include "members/uMitgliedschaftFaelligkeitView.h"
#include "platform/sql/SqlConnection.h"

#include <memory>

namespace qdl {

struct DuesLedgerAccess;

// The due's row of the view (false when it is not there, also when its membership has no
// district or main person).
bool readDueRow(TMitgliedschaftFaelligkeitView& view, int dueID);

// "update Mitgliedschaft_Faelligkeit set DOKID = :DOK, RVS = RVS + 1 where ID = :ID and (DOKID
// is null or DOKID = '')", prepared once for many writes.
std::unique_ptr<db::Statement> prepareDueDocumentKeyWrite(db::Connection& connection);
// Runs it for one due, in the connection's running transaction; the rows changed (0 when the
// due carries a key or is gone).
int writeDueDocumentKey(db::Statement& write, int dueID, const QString& documentKey);

// The dues as the accounting interface's posting reads and marks them (AccountingService.h), on
// the program's connection: the rows of the view and the key write above.
DuesLedgerAccess membershipDuesAccess();

// The posting that the dues overview hands its chosen dues to.
void installDuesPosting(DuesPosting posting);

}  // namespace qdl
