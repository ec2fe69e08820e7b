/*
 * Gives a posting run access to the membership dues: it loads a due through the dues view and
 * writes a document key into a due that has none. Both operations are handed out as closures that
 * keep their view record and prepared statements alive by shared ownership, so they stay usable
 * after the function that made them has returned. A key write goes through an optional row lock, a
 * guarded update and, if that did not change one row, a count that tells why.
 */
#include "members/DuesLedgerLink.h"

#include "accounting/AccountingService.h"
#include "framework/sql/BoundedRowLock.h"
#include "members/fFaelligkeitSearch.h"

namespace qdl {

bool readDueRow(TMitgliedschaftFaelligkeitView& view, int dueID) {
  const bool found = view.FindByID(dueID);
  // The query is closed whether or not a row was found; ReadDue copies the record's fields only
  // after this.
  view.Close();
  return found;
}

DueKeyStatements prepareDueDocumentKeyWrite(db::Connection& connection) {
  const QString lock = rowLockBeforeWrite(GetServerType(connection), connection.rowLockClause(),
                                          QStringLiteral("Mitgliedschaft_Faelligkeit"),
                                          QStringLiteral("ID"), QStringLiteral("ID = :ID"));
  return {lock.isEmpty() ? nullptr : connection.prepare(lock),
          connection.prepare(QStringLiteral(
              "update Mitgliedschaft_Faelligkeit set DOKID = :DOK, RVS = RVS + 1 where ID = :ID "
              "and (DOKID is null or DOKID = '')")),
          connection.prepare(QStringLiteral(
              "select count(*) from Mitgliedschaft_Faelligkeit where ID = :ID and DOKID = :DOK"))};
}

DueKeyWrite writeDueDocumentKey(DueKeyStatements& statements, int dueID,
                                const QString& documentKey) {
  if (statements.Lock) {
    statements.Lock->setParam(QStringLiteral("ID"), dueID);
    statements.Lock->open();
    // The rows are fetched only for the lock the select takes; their values are not used.
    while (statements.Lock->next()) {
    }
    statements.Lock->close();
  }
  db::Statement& write = *statements.Write;
  write.setParam(QStringLiteral("DOK"), documentKey);
  write.setParam(QStringLiteral("ID"), dueID);
  // One changed row means the key is in. Zero means that the due is gone or holds some key
  // already, and the count below separates the same key from the other cases.
  if (write.execute() == 1) return DueKeyWrite::Written;
  db::Statement& carries = *statements.Carries;
  carries.setParam(QStringLiteral("ID"), dueID);
  carries.setParam(QStringLiteral("DOK"), documentKey);
  carries.open();
  const bool same = carries.next() && carries.value(0).toInt() > 0;
  carries.close();
  return same ? DueKeyWrite::AlreadyCarried : DueKeyWrite::NotSet;
}

DuesLedgerAccess membershipDuesAccess(db::Connection& link) {
  // One view record and one prepared key write per access: a run reads and marks many dues.
  auto view = std::shared_ptr<TMitgliedschaftFaelligkeitView>(
      createRecord<TMitgliedschaftFaelligkeitView>(&link).release());
  auto write = std::make_shared<DueKeyStatements>();
  auto writtenOn = std::make_shared<db::Connection*>(nullptr);
  DuesLedgerAccess access;
  access.ReadDue = [view](int dueID, PaidDue& due) {
    if (!readDueRow(*view, dueID)) return false;
    due.ID = dueID;
    due.MITGLIEDSCHAFT_ID = view->MITGLIEDSCHAFT_ID;
    due.MITGLIEDSCHAFTNR = view->MITGLIEDSCHAFTNR;
    due.BESCHREIBUNG = view->BESCHREIBUNG;
    due.GUELTIG_VON = view->GUELTIG_VON;
    due.BEZAHLT_DATUM = view->BEZAHLT_DATUM;
    due.BEZAHLTER_BETRAG = view->BEZAHLTER_BETRAG;
    due.BEZAHLT = view->BEZAHLT;
    due.DOKID = view->DOKID;
    due.NAME1 = view->NAME1;
    due.NAME2 = view->NAME2;
    due.VORNAME = view->VORNAME;
    due.ORT = view->ORT;
    due.BEZIRK = view->BEZIRK;
    due.KONTEN_ID_ERLOESQUARN = view->KONTEN_ID_ERLOESQUARN;
    due.KONTEN_ID_AKTIVAQUARN = view->KONTEN_ID_AKTIVAQUARN;
    return true;
  };
  access.WriteDocumentKey = [write, writtenOn](db::Connection& connection, int dueID,
                                               const QString& documentKey) {
    // The statements were prepared on one connection, so the first call and each change of
    // connection prepare them again; calls that stay on one connection reuse them.
    if (!write->Write || *writtenOn != &connection) {
      *write = prepareDueDocumentKeyWrite(connection);
      *writtenOn = &connection;
    }
    return writeDueDocumentKey(*write, dueID, documentKey);
  };
  return access;
}

void installDuesPosting(DuesPosting posting) { TfmFaelligkeitSearch::Posting = std::move(posting); }

}  // namespace qdl
