#include "members/DuesLedgerLink.h"

#include "accounting/AccountingService.h"
#include "members/fFaelligkeitSearch.h"

namespace qdl {

bool readDueRow(TMitgliedschaftFaelligkeitView& view, int dueID) {
  const bool found = view.FindByID(dueID);
  view.Close();
  return found;
}

std::unique_ptr<db::Statement> prepareDueDocumentKeyWrite(db::Connection& connection) {
  return connection.prepare(
      QStringLiteral("update Mitgliedschaft_Faelligkeit set DOKID = :DOK, RVS = RVS + 1 where ID "
                     "= :ID and (DOKID is null or DOKID = '')"));
}

int writeDueDocumentKey(db::Statement& write, int dueID, const QString& documentKey) {
  write.setParam(QStringLiteral("DOK"), documentKey);
  write.setParam(QStringLiteral("ID"), dueID);
  return write.execute();
}

DuesLedgerAccess membershipDuesAccess() {
  // One view record and one prepared key write per access: a run reads and marks many dues.
  auto view = std::shared_ptr<TMitgliedschaftFaelligkeitView>(
      createRecord<TMitgliedschaftFaelligkeitView>().release());
  auto write = std::make_shared<std::unique_ptr<db::Statement>>();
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
    if (!*write || *writtenOn != &connection) {
      *write = prepareDueDocumentKeyWrite(connection);
      *writtenOn = &connection;
    }
    return writeDueDocumentKey(**write, dueID, documentKey);
  };
  return access;
}

void installDuesPosting(DuesPosting posting) { TfmFaelligkeitSearch::Posting = std::move(posting); }

}  // namespace qdl
