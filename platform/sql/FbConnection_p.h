#pragma once
// The Firebird backend of db::Connection, on Firebird's OO API.
//
// Statements run in the connection's explicit transaction, or, when none runs, in a short
// transaction of their own that is committed after them. Cursors opened while no explicit
// transaction runs read in one long-lived read-only read-committed transaction. The
// connection character set is always UTF8.

#include "platform/sql/SqlConnection.h"

#include <memory>

namespace db {

namespace fb {
class Session;
}

class FbConnection final : public Connection {
 public:
  explicit FbConnection(const ConnectionParams& params);
  ~FbConnection() override;

  // Attaches to `params().database`. Does nothing when the connection is open already.
  void open() override;
  void close() override;
  bool isOpen() const override;

  void startTransaction(const TransactionOptions& options = {}) override;
  bool inTransaction() const override;
  void commit() override;
  void rollback() override;

  std::unique_ptr<Statement> prepare(const QString& sql) override;
  void executeImmediate(const QString& sql) override;

  QString serverVersion() override;
  QString rowLockClause() const override;
  void cancelOperation() noexcept override;
  void abortOperation() noexcept override;
  void settleCancel() noexcept override;
  void boundEachCall(std::chrono::milliseconds bound) override;
  std::chrono::milliseconds eachCallBound() const override;

  // Tells the statements of this connection from others' (StoppableServerWaits).
  const fb::Session* session() const { return session_.get(); }

 private:
  std::shared_ptr<fb::Session> session_;
};

}  // namespace db
