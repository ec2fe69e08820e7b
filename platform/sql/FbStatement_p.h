#pragma once
// A statement prepared on a Firebird attachment, run in whichever transaction is current.

#include "platform/sql/FbClient_p.h"
#include "platform/sql/FbMessage_p.h"
#include "platform/sql/NamedParams_p.h"
#include "platform/sql/SqlConnection.h"

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace db::fb {

class Session;

class FbStatement final : public Statement {
 public:
  // Prepares at once, so that a faulty statement fails here.
  FbStatement(std::shared_ptr<Session> session, const QString& sql);
  ~FbStatement() override;

  QString sql() const override { return sql_; }
  bool isPlainSelect() const override { return plainSelect_; }
  QStringList paramNames() const override { return parsed_.names; }
  void setParam(const QString& name, const QVariant& value) override;
  void clearParams() override;

  int execute() override;

  void open() override;
  bool isOpen() const override { return open_; }
  bool next() override;
  // Closes the cursor. A close the server refuses is reported (a lost connection closes the
  // session first); the statement is closed all the same and prepared again on next use.
  void close() override;

  int fieldCount() const override { return static_cast<int>(columns_.size()); }
  QString fieldName(int index) const override;
  int fieldIndex(const QString& name) const override;
  QVariant value(int index) const override;
  const QVariant& valueRef(int index) const override;
  using Statement::value;

  // For the session: the transaction the open cursor reads in (nullptr without a cursor),
  // closing the cursor without a word when its transaction ends, and dropping every server
  // handle when the attachment goes.
  Firebird::ITransaction* cursorTransaction() const { return open_ ? cursorTransaction_ : nullptr; }
  void discardCursor() noexcept;
  void releaseHandles() noexcept;

 private:
  void ensurePrepared();
  void forgetCursor() noexcept;
  void freeStatement() noexcept;
  // The SqlError for a failure of this statement (a lost connection closes the session).
  SqlError failure(const Firebird::FbException& error, bool cursorInDoubt);
  // When the server may still hold a cursor we took for closed, the statement is dropped there
  // too, so that the next use prepares anew instead of meeting "Attempt to reopen an open cursor".
  void settleAfter(const SqlError& error, bool cursorInDoubt) noexcept;
  std::vector<QVariant> placeholderValues() const;
  // Runs a call that may keep the caller waiting for the server through the stoppable waits
  // living on this thread when they serve this connection, else here.
  void runWaiting(const std::function<void()>& call);
  // ensurePrepared's call, on the thread that makes it.
  void prepareHere(Firebird::IAttachment* attachment);
  // Whether the stoppable waits living on this thread serve this connection.
  bool waited() const;
  // Fetches the next row into row_ (rowValid_), or marks the end.
  void fetchRow();
  // Fetches rows into ahead_ on the waits' helper, up to a batch, and keeps a failure that
  // follows rows for after them.
  void fetchAhead();
  [[noreturn]] void misuse(const QString& message) const;

  std::shared_ptr<Session> session_;
  QString sql_;
  ParsedSql parsed_;
  std::vector<QVariant> values_;  // one per name in parsed_.names

  Firebird::IStatement* statement_ = nullptr;
  Ref<Firebird::IMessageMetadata> inputMetadata_;
  InputLayout inputLayout_;  // of the last input message, kept while the statement stays prepared
  Ref<Firebird::IMessageMetadata> outputMetadata_;
  bool hasCursor_ = false;
  bool changesStructure_ = false;      // DDL
  bool plainSelect_ = false;           // SELECT without FOR UPDATE
  std::vector<OutputColumn> columns_;  // kept across a reconnect for fieldName()

  bool open_ = false;
  Firebird::IResultSet* cursor_ = nullptr;
  Firebird::ITransaction* cursorTransaction_ = nullptr;
  std::vector<unsigned char> outputBuffer_;
  std::vector<QVariant> row_;
  bool rowValid_ = false;
  bool atEnd_ = false;             // Firebird refuses a fetch after the last row
  bool singletonPending_ = false;  // EXECUTE PROCEDURE or RETURNING: the one row not yet read
  // Under stoppable waits the helper fetches rows ahead, some at a time, so that a row costs no
  // thread hand-over of its own; they are handed out first, then the fetch's end or failure.
  std::deque<std::vector<QVariant>> ahead_;
  bool aheadEnd_ = false;
  std::exception_ptr aheadFailure_;
};

}  // namespace db::fb
