#pragma once
// A connection to no server that writes down what is asked of it, for the SQL the program
// sends to a server type no test can reach (Oracle): every prepare, open, execute, start and end
// of a transaction, in order, with the parameters bound. Cursors have no rows; a write changes
// one.

#include "platform/sql/SqlConnection.h"

#include <QtCore/QStringList>

#include <memory>

namespace testsupport {

class RecordingConnection : public db::Connection {
 public:
  // `lockClause`: what rowLockClause() answers, as the server type's driver would.
  RecordingConnection(db::ServerKind kind, QString lockClause)
      : Connection(paramsOf(kind)), lockClause_(std::move(lockClause)) {}

  // "prepare <sql>", "open <sql> [NAME=value ...]", "execute <sql> [...]", "start", "commit",
  // "rollback".
  QStringList log;

  void open() override {}
  void close() noexcept override {}
  bool isOpen() const override { return true; }
  void startTransaction(const db::TransactionOptions&) override {
    log << QStringLiteral("start");
    inTransaction_ = true;
  }
  bool inTransaction() const override { return inTransaction_; }
  void commit() override {
    log << QStringLiteral("commit");
    inTransaction_ = false;
  }
  void rollback() override {
    log << QStringLiteral("rollback");
    inTransaction_ = false;
  }
  std::unique_ptr<db::Statement> prepare(const QString& sql) override {
    log << QStringLiteral("prepare ") + sql;
    return std::make_unique<Statement>(*this, sql);
  }
  void executeImmediate(const QString& sql) override { log << QStringLiteral("execute ") + sql; }
  QString serverVersion() override { return {}; }
  QString rowLockClause() const override { return lockClause_; }

 private:
  class Statement : public db::Statement {
   public:
    Statement(RecordingConnection& connection, QString sql)
        : connection_(connection), sql_(std::move(sql)) {}
    QString sql() const override { return sql_; }
    QStringList paramNames() const override { return params_.keys(); }
    void setParam(const QString& name, const QVariant& value) override {
      params_.insert(name.toUpper(), value);
    }
    void clearParams() override { params_.clear(); }
    int execute() override {
      connection_.log << QStringLiteral("execute ") + withParams();
      return 1;
    }
    void open() override {
      connection_.log << QStringLiteral("open ") + withParams();
      open_ = true;
    }
    bool isOpen() const override { return open_; }
    bool next() override { return false; }
    void close() override { open_ = false; }
    int fieldCount() const override { return 0; }
    QString fieldName(int) const override { return {}; }
    int fieldIndex(const QString&) const override { return -1; }
    QVariant value(int) const override { return {}; }

   private:
    // The text and the key bound to it.
    QString withParams() const {
      QString text = sql_;
      for (auto it = params_.begin(); it != params_.end(); ++it)
        if (it.key() == u"ID") text += QStringLiteral(" [ID=%1]").arg(it.value().toString());
      return text;
    }

    RecordingConnection& connection_;
    QString sql_;
    QMap<QString, QVariant> params_;
    bool open_ = false;
  };

  static db::ConnectionParams paramsOf(db::ServerKind kind) {
    db::ConnectionParams params;
    params.kind = kind;
    return params;
  }

  QString lockClause_;
  bool inTransaction_ = false;
};

}  // namespace testsupport
