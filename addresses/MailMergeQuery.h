#pragma once
// The SQL of mail-merge data sources runs as the operator wrote it, so it never runs on the
// program's connection (which may be inside a save) and can never write: always on an
// attachment of its own under the reader account (qdl::openReaderConnection), as a SELECT only,
// without reconnecting, in a read-only transaction that is rolled back at the end. It may also
// run without end (a cartesian product): each call runs through qdl::runCancellable, whose
// "Abbrechen" stops the call's token; its stop callback cancels it on the server, and ends it
// there from the program's own account when the cancel alone does not (qdl::StoppableReading). The
// attach runs through it as well, bounded, and "Abbrechen" leaves a server that does not answer
// (qdl::attachStoppable).

#include "framework/data/uCustomDataAccess.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

namespace qdl {

inline constexpr const char* kMailMergeQueryCancelled = "Die Abfrage wurde abgebrochen.";

class MailMergeQuery {
 public:
  // The attachment goes to the database of `connection` (null: the default connection).
  explicit MailMergeQuery(db::Connection* connection = nullptr);
  ~MailMergeQuery();
  MailMergeQuery(const MailMergeQuery&) = delete;
  MailMergeQuery& operator=(const MailMergeQuery&) = delete;

  // Whether the SELECT opens; the message in *error when not.
  bool Check(const QString& sql, QString* error);
  // Opens the SELECT and writes at most maxRows rows (-1: all) as the HTML table of a data file,
  // a row of field names when there is none. Empty on success, else the error text (the
  // server's message when the SQL failed, prefixed by sqlErrorPrefix).
  QString ExportHtml(const QString& sql, const QString& fileName, int maxRows,
                     const QString& sqlErrorPrefix = {});
  // Opens the SELECT and writes all rows as a ";" file with a header row. Empty on success.
  QString ExportCsv(const QString& sql, const QString& fileName);

  // Whether the operator cancelled the last call (its error is kMailMergeQueryCancelled).
  bool Cancelled() const { return cancelled_; }

 private:
  // Attaches and starts the read-only transaction; false with the reason.
  bool Start(QString* error);
  // Runs `work` (empty result: success) so that the operator can cancel it. A failure that
  // escapes it (the connection shut down while rows are read) becomes its text.
  QString Run(const std::function<QString()>& work);
  // Forgets the attachment; the next call attaches anew.
  void Drop();

  db::Connection* main_;
  std::unique_ptr<db::Connection> connection_;
  std::unique_ptr<TCustomDataAccess> access_;
  QVariant readerAttachment_;  // the attachment's number on the server, to end it there
  bool cancelled_ = false;
};

}  // namespace qdl
