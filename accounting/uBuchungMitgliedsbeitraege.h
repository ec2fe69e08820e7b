#pragma once
// Posting of paid membership dues into the Quarn ledger: per due one document, one booking
// numbered from the journal register of the configured template, two journal lines (member's
// account against the district's revenue account) and the booking's cost postings, all in one
// Quarn transaction under that register; each due is claimed before it is booked and gets its
// document key after the Quarn commit (see uOffeneVerbuchungen.h). The steps: DuesPostingSetup
// (checks), DuesClaims (claims, settling, keys), DuesBooking (one due), DuesPostingReport (the
// operator's texts). The membership area lends its dues through DuesLedgerAccess, since the
// accounting interface does not link it.

#include "accounting/uOffeneVerbuchungen.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace qdl {

// A due as the posting reads it: its membership, main person, district and accounts.
struct PaidDue {
  int ID = 0;
  int MITGLIEDSCHAFT_ID = 0;
  int MITGLIEDSCHAFTNR = 0;
  QString BESCHREIBUNG;
  QDate GUELTIG_VON;
  QDate BEZAHLT_DATUM;
  double BEZAHLTER_BETRAG = 0;
  int BEZAHLT = 0;
  QString DOKID;
  QString NAME1;
  QString NAME2;
  QString VORNAME;
  QString ORT;
  QString BEZIRK;
  QString KONTEN_ID_ERLOESQUARN;
  QString KONTEN_ID_AKTIVAQUARN;
};

// The dues over one link to the program's database: made for each run over its own link, and
// gone before that link.
struct DuesLedgerAccess {
  // False when the view has no such due (or the due's membership no district or main person).
  std::function<bool(int dueID, PaidDue& due)> ReadDue;
  DocumentKeyWriter WriteDocumentKey;
};
using DuesLedgerSource = std::function<DuesLedgerAccess(db::Connection& link)>;

// "SH-Buchung ID: <booking key> JoNr.: <journal number>".
QString postingCommand(const QString& bookingKey, int journalNumber);
// The document number: the year of `validFrom`, "-" and the membership number, right-aligned in
// 12 characters (a longer text keeps its first 12).
QString duesDocumentNumber(const QDate& validFrom, int membershipNumber);
// The booking number: the template code's first 9 characters and "-" in 10, the journal number
// in 20, both filled with blanks.
QString duesBookingNumber(const QString& templateCode, int journalNumber);
// The journal lines' text: name, first name, place and description, trimmed, cut to 50.
QString duesLineText(const PaidDue& due);

}  // namespace qdl

// Posts the dues of the IDs (texts of whole numbers, in list order) on the booking date (null:
// none given) on `quarn`; the operator's lines go to `resultText`. True when at least one due was
// posted and nothing failed. The run works on the program's database over `programLink`; each
// link is an attachment of the run's alone, and neither is connected again during the run. Where
// none is given the run makes its own (to the shell's Quarn database, under the program's
// account) and ends it. The progress window offers "Abbrechen" from the
// start, and every call of the run waits no longer than its bound (BoundedPostingCall.h).
bool PostMembershipDues(const QStringList& dueIDs, QString& resultText,
                        const QDateTime& bookingDate, const qdl::DuesLedgerSource& dues,
                        db::Connection* quarn = nullptr, db::Connection* programLink = nullptr);

// A protocol row on `connection` (none: the program's); nothing for a blank command.
void AddProtocolEntry(const QString& command, const QString& message,
                      db::Connection* connection = nullptr);
