#pragma once
// The connection interface served by a Qt SQL plugin (QMYSQL, QODBC, QOCI, QSQLITE): one
// QSqlDatabase per object under a name of its own, one running transaction at a time, and
// statements prepared once with named parameters.

#include "platform/sql/SqlConnection.h"

#include <memory>

namespace db {

namespace qtsql {
struct Session;
}

class QtSqlConnection : public Connection {
 public:
  explicit QtSqlConnection(const ConnectionParams& params);
  ~QtSqlConnection() override;

  void open() override;
  void close() noexcept override;
  bool isOpen() const override;

  void startTransaction(const TransactionOptions& options = {}) override;
  bool inTransaction() const override;
  void commit() override;
  void rollback() override;

  std::unique_ptr<Statement> prepare(const QString& sql) override;
  void executeImmediate(const QString& sql) override;

  QString serverVersion() override;
  QString rowLockClause() const override;
  // Firebird through QIBASE only: the running call fails as cancelled.
  void cancelOperation() noexcept override;
  // Firebird through QIBASE only: the attachment ends from the client's side.
  void abortOperation() noexcept override;
  void settleCancel() noexcept override;
  // Firebird through QIBASE only; elsewhere (QOCI) calls wait as long as the client's own
  // settings let them.
  void boundEachCall(std::chrono::milliseconds bound) override;
  std::chrono::milliseconds eachCallBound() const override;

 private:
  // Shared with the statements, which may outlive the connection.
  std::shared_ptr<qtsql::Session> session_;
};

}  // namespace db
