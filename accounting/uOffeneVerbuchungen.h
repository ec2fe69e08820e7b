#pragma once
// The link between a posted due and its Quarn document across two databases. A run of the dues
// posting commits its Quarn rows first and writes the document keys into the dues after; so that
// no key of a committed document is lost in between, the run's pairs are recorded in a table of
// the program's own database (FAELLIGKEIT_VERBUCHUNG) before the Quarn commit, and one
// transaction after it writes the keys, the "OK" protocol rows and empties the recorded pairs.
// A later run settles the pairs left behind: a document that Quarn holds gets its key written,
// one it does not hold is dropped. Quarn shows no document before its commit, so a pair is
// settled only once the run that recorded it is over: on Firebird the pair names the recording
// attachment, and a pair whose attachment the server still has is left to its run.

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

// The accounting interface's own table in the program's database, and its structure step.
void registerAccountingSchema(TSchemaRegistry& registry);
void addPendingPostingRun(TDBStrukturUpdateBase& engine);

// A due and the Quarn document that a run wrote for it, with the protocol command of the posting.
struct DueDocument {
  int DueID = 0;
  QString DOKID;
  QString Command;
  // Read back: the run that recorded the pair may still hold its Quarn transaction (its
  // attachment is there, or this attachment cannot see whether it is).
  bool RunOpen = false;
};

// Writes the key into the due when it carries none, inside the caller's transaction on
// `connection`; the rows changed (1 when written).
using DocumentKeyWriter =
    std::function<int(db::Connection& connection, int dueID, const QString& documentKey)>;

// "ID → DOKID" per pair, for the messages that name them.
QString describeDueDocuments(const QList<DueDocument>& pairs);

// The recorded pairs, in due order, each with whether its run may still be open.
QList<DueDocument> readPendingPostings(db::Connection& connection);
// Records the pairs with this attachment as their run, in a transaction of their own; raises
// when they could not be recorded.
void recordPendingPostings(db::Connection& connection, const QList<DueDocument>& pairs);
// Forgets the pairs in a transaction of their own; raises on failure.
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
