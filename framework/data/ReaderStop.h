#pragma once
// Ends a reader's running SQL on the server where the cancel sent over the reader's own link
// does not: a Firebird server may leave such a cancel unread while it computes. From an
// attachment of the program's own account (which may end other users' work), first the
// reader's statements (MON$STATEMENTS), and if that does not end it either, the reader's whole
// attachment (MON$ATTACHMENTS). The reader's own cancel gets a moment first.

#include "platform/sql/SqlConnection.h"

#include <QtCore/QVariant>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace qdl {

class ReaderStop {
 public:
  // `main`: the program's account; `attachment`: the reader's MON$ATTACHMENT_ID (null: nothing
  // can be ended on the server, as on other server types than Firebird).
  ReaderStop(const db::ConnectionParams& main, const QVariant& attachment);
  // Waits until the stop has given up or the work has ended (ended() must come first).
  ~ReaderStop();
  ReaderStop(const ReaderStop&) = delete;
  ReaderStop& operator=(const ReaderStop&) = delete;

  // The operator cancelled: unless the work ends first, it is ended on the server. Once only.
  void start();
  // The work has ended; a stop that still waits gives up.
  void ended();

  // The reader's attachment, for ReaderStop (null where the server keeps no such list).
  static QVariant attachmentOf(db::Connection& reader);

 private:
  void run();
  // Whether the work ended within `milliseconds`.
  bool endedWithin(int milliseconds);

  db::ConnectionParams main_;
  QVariant attachment_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ended_ = false;
  std::thread thread_;
};

}  // namespace qdl
