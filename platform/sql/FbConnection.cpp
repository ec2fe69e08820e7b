/*
 * Implements the Firebird connection as a thin layer over a shared fb::Session, which holds the
 * attachment and carries out transactions, cancels and bounds. Prepared statements get a share of
 * that session, while direct execution runs inside the session's run, which supplies the
 * transaction. Creating a database stands apart: it uses no session, only an attachment of its own
 * that it detaches again.
 */
#include "platform/sql/FbClient_p.h"
#include "platform/sql/FbConnection_p.h"
#include "platform/sql/FbHandles_p.h"
#include "platform/sql/FbSession_p.h"
#include "platform/sql/FbStatement_p.h"
#include "platform/sql/FbStatus_p.h"

namespace db {

FbConnection::FbConnection(const ConnectionParams& params)
    : Connection(params), session_(std::make_shared<fb::Session>()) {
  session_->setStatementPool(statementPool());
}

// Statements that outlive the connection keep the session alive, closed.
FbConnection::~FbConnection() { session_->close(); }

void FbConnection::open() { session_->open(params()); }

// The session empties the statement pool first, under the close's bound.
void FbConnection::close() { session_->closeWaiting(); }

bool FbConnection::isOpen() const { return session_->isOpen(); }

void FbConnection::startTransaction(const TransactionOptions& options) {
  session_->startTransaction(options);
}

bool FbConnection::inTransaction() const { return session_->inTransaction(); }

void FbConnection::commit() { session_->commit(); }

void FbConnection::rollback() { session_->rollback(); }

// The transaction's lock time-out bounds the wait.
QString FbConnection::rowLockClause() const { return QStringLiteral("with lock"); }

std::unique_ptr<Statement> FbConnection::prepare(const QString& sql) {
  // The statement takes its own shared pointer to the session, so it may be destroyed after this
  // connection.
  return std::make_unique<fb::FbStatement>(session_, sql);
}

void FbConnection::executeImmediate(const QString& sql) {
  // Mostly structure changes (and session settings): the kept statements go first.
  session_->structureChanging();
  // The length passed below counts UTF-8 bytes, not characters: "ü" is one QChar but two bytes.
  const QByteArray text = sql.toUtf8();
  session_->run(sql, [&](Firebird::ITransaction* transaction) {
    fb::Status status;
    // The 3 is the SQL dialect, the same one new databases are created with below. The null
    // pointers mean that the statement takes no parameters and returns no row.
    session_->attachment()->execute(&status, transaction, static_cast<unsigned>(text.size()),
                                    text.constData(), 3, nullptr, nullptr, nullptr, nullptr);
  });
}

void FbConnection::cancelOperation() noexcept { session_->cancel(); }

void FbConnection::abortOperation() noexcept { session_->abort(); }

void FbConnection::settleCancel() noexcept { session_->settleCancel(); }

void FbConnection::boundEachCall(std::chrono::milliseconds bound) {
  session_->boundEachCall(bound, params().database);
}

std::chrono::milliseconds FbConnection::eachCallBound() const { return session_->eachCallBound(); }

QString FbConnection::serverVersion() {
  auto statement = prepare(
      QStringLiteral("select rdb$get_context('SYSTEM', 'ENGINE_VERSION') from rdb$database"));
  statement->open();
  // Without a row the version is an empty string, not an error.
  return statement->next() ? statement->value(0).toString() : QString();
}

void createFirebirdDatabase(const ConnectionParams& params, int pageSize) {
  try {
    fb::Status status;
    // Owned disposes of the builder on every way out, also when one of the inserts throws.
    fb::Owned<Firebird::IXpbBuilder> dpb(
        fb::util()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0));
    dpb->insertString(&status, isc_dpb_user_name, params.user.toUtf8().constData());
    // An empty password or role is left out of the parameter block rather than sent as an empty
    // entry.
    if (!params.password.isEmpty())
      dpb->insertString(&status, isc_dpb_password, params.password.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
    if (!params.role.isEmpty())
      dpb->insertString(&status, isc_dpb_sql_role_name, params.role.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_set_db_charset, "UTF8");
    dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
    dpb->insertInt(&status, isc_dpb_page_size, pageSize);
    // Held in a variable because the call below reads its bytes through a bare pointer.
    const QByteArray database = params.database.toUtf8();
    Firebird::IAttachment* attachment = fb::provider()->createDatabase(
        &status, database.constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
    // Creating a database leaves the caller attached to it, so the attachment is ended here; a
    // later open makes its own.
    attachment->detach(&status);
  } catch (const Firebird::FbException& error) {
    throw fb::toSqlError(error);
  }
}

}  // namespace db
