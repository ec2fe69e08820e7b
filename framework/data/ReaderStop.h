#pragma once
// Ends a reading's running SQL where the cancel sent over the reading's own link does not: a
// Firebird server may leave such a cancel unread while it sorts or groups before the first row.
// The cancel gets a moment first; then the reading's statements are ended through the
// monitoring tables (MON$STATEMENTS) from a further attachment of `main`'s account, which only
// an administrator may do; where that is refused or finds nothing, or does not end the work
// either, the reading's attachment is ended from its client side (fb_cancel_abort), which needs
// no rights at all.

#include "platform/sql/SqlConnection.h"

#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <thread>

namespace qdl {

class ReaderStop {
 public:
  // `main`: the account that ends the statements; `reader`: the reading's connection, which
  // must outlive this object; `attachment`: its MON$ATTACHMENT_ID (null: nothing can be ended
  // on the server, as on other server types than Firebird).
  ReaderStop(const db::ConnectionParams& main, db::Connection& reader, const QVariant& attachment);
  // Gives up the stop and returns at once: a further attachment still connecting to a slow
  // server is left to end by itself (the program's end waits for it a moment).
  ~ReaderStop();
  ReaderStop(const ReaderStop&) = delete;
  ReaderStop& operator=(const ReaderStop&) = delete;

  // The operator cancelled: unless the work ends first, it is ended on the server. Once only.
  void start();
  // The work has ended; a stop that still waits gives up and no longer touches the reader.
  void ended();

  // The reader's attachment, for ReaderStop (null where the server keeps no such list).
  static QVariant attachmentOf(db::Connection& reader);

  // The steps past the reader's own cancel, as a test sees them: the monitoring tables ended
  // statements, or the attachment was ended from the client's side.
  enum class Step { StatementsEnded, AttachmentEnded };
  // Told each step taken, from the stop's threads; empty: nothing is told.
  static void setStepObserver(std::function<void(Step)> observer);

 private:
  struct State;
  void run();

  db::ConnectionParams main_;
  db::Connection& reader_;
  QVariant attachment_;
  std::shared_ptr<State> state_;  // shared with the further attachment, which may outlive us
  std::thread thread_;
};

}  // namespace qdl
