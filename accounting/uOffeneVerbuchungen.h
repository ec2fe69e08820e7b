#pragma once
// The link between a posted due and its Quarn document across two databases. A run of the dues
// posting claims each due before it books it: a row of FAELLIGKEIT_VERBUCHUNG in the program's
// own database, keyed by the due, with the document key drawn for it and the journal register
// and year of the run, committed at once, so that a second run's claim of that due fails.
// Quarn commits first and the keys follow: one transaction after the Quarn commit writes the
// keys, the "OK" protocol rows and empties the run's rows. A later run settles the rows left
// behind: a document that Quarn holds gets its key written; a row whose document Quarn lacks is
// dropped only while that run holds the row's business year, which the recording run held from
// before its claim until its Quarn transaction ended (see BusinessYearHold.h), so that no run
// can still commit that document. A row without register and year (an older version wrote it) is
// passed over. On Firebird a row also names the recording attachment: while this attachment sees
// it, the row's due is passed over without waiting for the year.

#include "platform/sql/SqlConnection.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class TDBStrukturUpdateBase;
class TSchemaRegistry;

namespace qdl {

inline constexpr char kPendingPostingsTable[] = "FAELLIGKEIT_VERBUCHUNG";

// The structure step that gives the pending pairs the recording attachment and its database
// user (ATTACHMENT_ID, ATTACHMENT_USER); the next free number after the steps before it.
inline constexpr int kPendingPostingRunStep = 102;
// The structure step that gives them the journal register and year code of the recording run
// (JOURNALREGID, JAHRKODE).
inline constexpr int kPendingPostingRegisterStep = 103;
// The structure step that names the due's column after the dues' table (FAELLIGKEIT_ID becomes
// MITGLIEDSCHAFT_FAELLIGKEIT_ID, still the key). Earlier versions decide other runs' pairs by
// rules of their own (the older ones under a momentary register reservation, without the
// business year's lock); every statement of theirs on the pairs names the old column, so their
// posting fails at its first look at the pairs, before it drops or books anything, and any later
// statement of a run under way fails as well. The rows keep their values.
inline constexpr int kPendingPostingFenceStep = 104;

// The accounting interface's own table in the program's database, and its structure step.
void registerAccountingSchema(TSchemaRegistry& registry);
void addPendingPostingRun(TDBStrukturUpdateBase& engine);
void addPendingPostingRegister(TDBStrukturUpdateBase& engine);
void fenceEarlierPostings(TDBStrukturUpdateBase& engine);

// A due and the Quarn document that a run wrote for it, with the protocol command of the posting.
struct DueDocument {
  int DueID = 0;
  QString DOKID;
  QString Command;
  // Read back: the run that recorded the pair may still hold its Quarn transaction (its
  // attachment is seen).
  bool RunOpen = false;
  // The journal register and year code the recording run held; empty in rows of the older form.
  QString JournalRegister;
  QString YearCode;
};

// What the write of a due's document key found.
enum class DueKeyWrite {
  Written,
  // The due carries this very key already: another seat wrote it, with its protocol row.
  AlreadyCarried,
  // The due carries another key, or is gone.
  NotSet,
};
// Writes the key into the due when it carries none, inside the caller's transaction on
// `connection`.
using DocumentKeyWriter =
    std::function<DueKeyWrite(db::Connection& connection, int dueID, const QString& documentKey)>;

// "ID → DOKID" per pair, for the messages that name them.
QString describeDueDocuments(const QList<DueDocument>& pairs);

// The recorded pairs, in due order, each with whether its run may still be open.
QList<DueDocument> readPendingPostings(db::Connection& connection);
// Claims the pairs' dues for this run (this attachment, the pairs' register and year), in a
// transaction of its own; the dues whose row another run holds are left out and returned. Raises
// when the claims could not be written.
QList<int> claimPendingPostings(db::Connection& connection, const QList<DueDocument>& pairs);
// Writes the pairs' protocol commands into their rows in a transaction of its own, just before
// the Quarn commit: raises when the link is lost or a row no longer names the pair's document.
void sealPendingPostings(db::Connection& connection, const QList<DueDocument>& pairs);
// Forgets the pairs (a row only while it names the pair's document) in a transaction of their
// own; raises on failure.
void dropPendingPostings(db::Connection& connection, const QList<DueDocument>& pairs);
// Marks the pairs' run as over (Quarn has decided on their documents), so that any later run
// settles them; raises on failure.
void releasePendingPostings(db::Connection& connection, const QList<DueDocument>& pairs);

struct KeyWriteBack {
  bool Written = false;  // the transaction was committed
  QString Error;         // why not
  db::ErrorKind Kind = db::ErrorKind::Other;  // of a database error
  // Dues whose key could not be set since they carry another one or are gone: their pairs are
  // forgotten all the same (nothing later would set them either).
  QList<DueDocument> NotSet;
};
// One transaction: the key of every pair (by `writer`), an "OK" protocol row per pair, the
// recorded pairs emptied. On failure nothing of it stays and the pairs stay recorded.
KeyWriteBack writeBackDocumentKeys(db::Connection& connection, const QList<DueDocument>& pairs,
                                   const DocumentKeyWriter& writer);

}  // namespace qdl
