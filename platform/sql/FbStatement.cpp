/*
 * Prepares one SQL text with named parameters on a session's attachment, runs it and hands out its
 * rows. The constructor prepares at once; after releaseHandles the next execute or open prepares
 * anew. Values are kept per name and spread over the placeholders at each run. open either opens a
 * cursor or, for a statement without one, executes it and keeps its single row, and next hands out
 * both alike. Waits for the server may run on a helper thread, which is why rows can arrive in
 * batches through ahead_.
 */
#include "platform/sql/FbClient_p.h"
#include "platform/sql/FbSession_p.h"
#include "platform/sql/FbStatement_p.h"
#include "platform/sql/FbStatus_p.h"
#include "platform/sql/MisuseTexts_p.h"
#include "platform/sql/StoppableServerWaits.h"

#include <QtCore/QRegularExpression>

#include <chrono>
#include <utility>

namespace db::fb {
namespace {

constexpr unsigned kDialect = 3;

// EXECUTE PROCEDURE always gives its row; INSERT, UPDATE or DELETE ... RETURNING only when a
// row was changed (Firebird reports both as the same statement type).
bool isProcedureCall(const QString& sql) {
  static const QRegularExpression pattern(
      QStringLiteral(R"(^\s*(?:(?:--[^\n]*(?:\n|$)|/\*.*?\*/)\s*)*execute\s+procedure\b)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return pattern.match(sql).hasMatch();
}

Firebird::ITransaction* cursorTransactionFor(Session& session) {
  return session.inTransaction() ? session.currentTransaction() : session.readTransaction();
}

}  // namespace

FbStatement::FbStatement(std::shared_ptr<Session> session, const QString& sql)
    : session_(std::move(session)),
      sql_(sql),
      parsed_(parseNamedParams(sql)),
      values_(static_cast<size_t>(parsed_.names.size())) {
  // Registered before the prepare, so that a connection lost during it finds this statement among
  // those whose handles the session drops.
  session_->add(this);
  try {
    ensurePrepared();
  } catch (...) {
    // The destructor does not run when a constructor throws; without this the session would keep a
    // pointer to a dead object.
    session_->remove(this);
    throw;
  }
}

FbStatement::~FbStatement() {
  releaseHandles();
  session_->remove(this);
}

void FbStatement::ensurePrepared() {
  if (statement_) return;
  // Fetched before the server call, so that a closed connection is reported as misuse on the
  // calling thread.
  Firebird::IAttachment* attachment = session_->attachment(sql_);
  session_->serverCall([&] { prepareHere(attachment); }, sql_);
}

// May run on a helper thread while the caller waits in serverCall. It leaves either a complete set
// of handles or none, because ensurePrepared takes a non-null statement_ for a finished prepare.
void FbStatement::prepareHere(Firebird::IAttachment* attachment) {
  const Session::Flight flight(*session_);
  try {
    Status status;
    const QByteArray text = parsed_.sql.toUtf8();
    statement_ = attachment->prepare(&status, cursorTransactionFor(*session_),
                                     static_cast<unsigned>(text.size()), text.constData(), kDialect,
                                     Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    inputMetadata_.reset(statement_->getInputMetadata(&status));
    outputMetadata_.reset(statement_->getOutputMetadata(&status));
    hasCursor_ = (statement_->getFlags(&status) & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
    const unsigned type = statement_->getType(&status);
    changesStructure_ = type == isc_info_sql_stmt_ddl;
    plainSelect_ = type == isc_info_sql_stmt_select;
    columns_ = describeOutput(outputMetadata_.get());
    const auto markers = static_cast<qsizetype>(inputMetadata_->getCount(&status));
    // Values are bound by position, so the count Firebird found must equal the count the parser
    // replaced. misuse throws an SqlError, which the catch below does not take; hence the handles
    // are released here.
    if (markers != parsed_.placeholders.size()) {
      releaseHandles();
      misuse(QStringLiteral("Die Anweisung hat %1 Parameterstellen, aber %2 benannte "
                            "Parameter. Bitte prüfen Sie die Abfrage und ihre Parameter.")
                 .arg(markers)
                 .arg(parsed_.placeholders.size()));
    }
  } catch (const Firebird::FbException& error) {
    releaseHandles();
    throw session_->failure(error, sql_);
  }
}

// The cursor goes before the statement it belongs to. discardCursor may already have freed the
// statement, and freeStatement then finds nothing left to free.
void FbStatement::releaseHandles() noexcept {
  discardCursor();
  freeStatement();
}

// inputLayout_ goes together with the metadata it was built for, while columns_ stays.
void FbStatement::freeStatement() noexcept {
  inputLayout_ = {};
  inputMetadata_.reset();
  outputMetadata_.reset();
  if (statement_) {
    QuietStatus status;
    statement_->free(&status);  // releases the interface when it succeeds
    if (status.failed()) statement_->release();
    statement_ = nullptr;
  }
}

SqlError FbStatement::failure(const Firebird::FbException& error, bool cursorInDoubt) {
  // This comes first because it closes the session on a lost connection; settleAfter then has
  // nothing to release.
  SqlError result = session_->failure(error, sql_);
  settleAfter(result, cursorInDoubt);
  return result;
}

void FbStatement::settleAfter(const SqlError& error, bool cursorInDoubt) noexcept {
  // After a lost connection the session has dropped our handles already.
  if (!error.isLostConnection() && (cursorInDoubt || error.hasCode(isc_dsql_cursor_open_err)))
    releaseHandles();
}

void FbStatement::setParam(const QString& name, const QVariant& value) {
  // Names are looked up in upper case, so "id" and "ID" set the same value. A value set while a
  // cursor is open counts from the next open or execute.
  const qsizetype index = parsed_.names.indexOf(name.toUpper());
  if (index < 0) misuse(noParameterText(name));
  values_[static_cast<size_t>(index)] = value;
}

void FbStatement::clearParams() { values_.assign(values_.size(), QVariant()); }

// One value per placeholder, in the order of the SQL text: names A, B with placeholders A, B, A
// give values 0, 1, 0. This relies on the parser listing each placeholder's name in names.
std::vector<QVariant> FbStatement::placeholderValues() const {
  std::vector<QVariant> values;
  values.reserve(static_cast<size_t>(parsed_.placeholders.size()));
  for (const QString& name : parsed_.placeholders)
    values.push_back(values_[static_cast<size_t>(parsed_.names.indexOf(name))]);
  return values;
}

// Returns the number of affected records, or 0 for a statement with a cursor, whose rows are not
// read.
int FbStatement::execute() {
  close();
  ensurePrepared();
  // Known only after the prepare, and needed before the statement runs, since pooled statements
  // could block the change.
  if (changesStructure_) session_->structureChanging();
  const std::vector<QVariant> values = placeholderValues();
  int rows = 0;
  bool cursorInDoubt = false;  // the server may still hold the cursor opened below
  try {
    session_->run(sql_, [&](Firebird::ITransaction* transaction) {
      Status status;
      InputMessage input = buildInputMessage(session_->attachment(), transaction,
                                             inputMetadata_.get(), values, inputLayout_);
      if (hasCursor_) {
        // A SELECT run for its effects: open and close again.
        Firebird::IResultSet* cursor = statement_->openCursor(&status, transaction, input.metadata,
                                                              input.buffer.data(), nullptr, 0);
        try {
          cursor->close(&status);  // releases the interface when it succeeds
        } catch (const Firebird::FbException&) {
          cursor->release();
          // Read after run has returned with the error: the refused close may have left the cursor
          // open on the server, so settleAfter must drop the statement.
          cursorInDoubt = true;
          throw;
        }
        return;
      }
      // A row from RETURNING or a procedure needs a buffer even though it is thrown away here.
      std::vector<unsigned char> output(outputMetadata_->getMessageLength(&status));
      statement_->execute(&status, transaction, input.metadata, input.buffer.data(),
                          outputMetadata_.get(), output.data());
      rows = static_cast<int>(statement_->getAffectedRecords(&status));
    });
  } catch (const SqlError& error) {
    settleAfter(error, cursorInDoubt);
    throw;
  }
  return rows;
}

void FbStatement::open() {
  close();
  ensurePrepared();
  const std::vector<QVariant> values = placeholderValues();
  if (hasCursor_) {
    Firebird::IAttachment* attachment = session_->attachment(sql_);
    // A cancel that met no call yet is raised here, before a new cursor is opened.
    session_->failIfCancelled(sql_);
    runWaiting([&] {
      const Session::Flight flight(*session_);
      try {
        Status status;
        Firebird::ITransaction* transaction = cursorTransactionFor(*session_);
        InputMessage input =
            buildInputMessage(attachment, transaction, inputMetadata_.get(), values, inputLayout_);
        outputBuffer_.assign(outputMetadata_->getMessageLength(&status), 0);
        cursor_ = statement_->openCursor(&status, transaction, input.metadata, input.buffer.data(),
                                         outputMetadata_.get(), 0);
        cursorTransaction_ = transaction;
        // Set only after the server has accepted the cursor, so that a failure above leaves the
        // statement closed.
        open_ = true;
      } catch (const Firebird::FbException& error) {
        throw failure(error, false);
      } catch (const SqlError& error) {
        throw error.withStatement(sql_);
      }
    });
    return;
  }
  // EXECUTE PROCEDURE and RETURNING give their one row at once.
  std::vector<QVariant> row;
  session_->run(sql_, [&](Firebird::ITransaction* transaction) {
    Status status;
    Firebird::IAttachment* attachment = session_->attachment();
    InputMessage input =
        buildInputMessage(attachment, transaction, inputMetadata_.get(), values, inputLayout_);
    outputBuffer_.assign(outputMetadata_->getMessageLength(&status), 0);
    statement_->execute(&status, transaction, input.metadata, input.buffer.data(),
                        outputMetadata_.get(), outputBuffer_.data());
    // An UPDATE ... RETURNING that meets no row counts 0 records and gives no row; a procedure
    // gives its row whatever the count. Without output columns there is none either way.
    const bool hasRow = !columns_.empty() && (isProcedureCall(parsed_.sql) ||
                                              statement_->getAffectedRecords(&status) > 0);
    // Decoded inside run, while the transaction that produced the row is still open.
    if (hasRow) decodeRow(columns_, outputBuffer_, attachment, transaction, row);
  });
  singletonPending_ = !row.empty();
  row_ = std::move(row);
  // Null outside an explicit transaction, as run's own short one has ended by now.
  cursorTransaction_ = session_->currentTransaction();
  open_ = true;
}

// Serves what was fetched ahead first, then its kept failure, then its end, and only then asks the
// server. The order keeps rows that came before a failure from being lost.
bool FbStatement::next() {
  if (!open_) misuse(noCursorText());
  rowValid_ = false;
  if (!ahead_.empty()) {
    row_ = std::move(ahead_.front());
    ahead_.pop_front();
    rowValid_ = true;
  } else if (aheadFailure_) {
    std::rethrow_exception(std::exchange(aheadFailure_, nullptr));
  } else if (aheadEnd_) {
    atEnd_ = true;
  } else if (cursor_ && !atEnd_) {
    session_->failIfCancelled(sql_);
    // A server that stops answering may do so at any fetch.
    if (waited()) {
      runWaiting([this] { fetchAhead(); });
      // fetchAhead has queued a row, set aheadEnd_ or thrown, so the second pass takes its answer
      // from that.
      return next();
    }
    // The direct fetch below does not pass through serverCall, so the refusal has to be made here.
    session_->refuseIfWaiting(sql_);
    if (session_->waitsInWindow()) {
      session_->serverCall([this] { fetchAhead(); }, sql_);
      return next();
    }
    fetchRow();
  } else if (singletonPending_) {
    singletonPending_ = false;
    rowValid_ = true;
  }
  if (!rowValid_) row_.clear();
  return rowValid_;
}

void FbStatement::fetchRow() {
  const Session::Flight flight(*session_);
  try {
    Status status;
    if (cursor_->fetchNext(&status, outputBuffer_.data()) == Firebird::IStatus::RESULT_OK) {
      decodeRow(columns_, outputBuffer_, session_->attachment(), cursorTransaction_, row_);
      rowValid_ = true;
    } else {
      // During a batch this is set while rows still wait in ahead_; next looks there first, so
      // they are not cut off.
      atEnd_ = true;
    }
  } catch (const Firebird::FbException& error) {
    // A server answers the open only with the first fetch.
    throw failure(error, false);
  } catch (const SqlError& error) {
    throw error.withStatement(sql_);
  }
}

void FbStatement::fetchAhead() {
  // Enough rows that the hand-over costs next to nothing per row, few enough that the caller
  // gets them soon.
  constexpr std::size_t kRows = 256;
  // At 1 ms a row a batch ends after about 20 rows; at 0.05 ms the 256 rows take 12.8 ms and the
  // count ends it. The loop tests at its foot, so a slow first row is still delivered.
  constexpr auto kTime = std::chrono::milliseconds(20);
  const auto until = std::chrono::steady_clock::now() + kTime;
  try {
    do {
      fetchRow();
      if (!rowValid_) {
        aheadEnd_ = true;
        return;
      }
      // The row is only stored, not current; next sets the flag again when it hands the row out.
      rowValid_ = false;
      ahead_.push_back(std::move(row_));
      row_.clear();
    } while (ahead_.size() < kRows && std::chrono::steady_clock::now() < until);
  } catch (const SqlError&) {
    // The rows fetched before it come first.
    if (ahead_.empty()) throw;
    // Reached only with rows still queued. If failure released the handles, forgetCursor has
    // emptied ahead_ and the error was thrown at once.
    aheadFailure_ = std::current_exception();
  }
}

bool FbStatement::waited() const {
  const StoppableServerWaits* waits = StoppableServerWaits::current();
  return waits && waits->Serves(session_.get());
}

void FbStatement::runWaiting(const std::function<void()>& call) {
  StoppableServerWaits* waits = StoppableServerWaits::current();
  if (!waits || !waits->Serves(session_.get())) {
    session_->serverCall(call, sql_);
    return;
  }
  // This path bypasses serverCall, so it makes the same refusal itself and marks the thread as
  // waiting for the length of Run.
  session_->refuseIfWaiting(sql_);
  const Session::Waiting waiting(*session_);
  // The settling callback captures neither the statement nor a strong reference, so it does
  // nothing once the session is gone.
  const std::weak_ptr<Session> session = session_;
  waits->Run(
      call, [this] { session_->cancel(); },
      [session] {
        if (const std::shared_ptr<Session> open = session.lock()) open->settleCancel();
      });
}

void FbStatement::close() {
  // Refused before any state changes, so the cursor is still intact after the refusal.
  if (cursor_) session_->refuseIfWaiting(sql_);
  // The statement counts as closed before the server answers; a failed close therefore leaves no
  // cursor_ to close twice.
  Firebird::IResultSet* cursor = std::exchange(cursor_, nullptr);
  forgetCursor();
  if (!cursor) return;
  session_->serverCall(
      [&] {
        const Session::Flight flight(*session_);
        try {
          Status status;
          cursor->close(&status);  // releases the interface when it succeeds
        } catch (const Firebird::FbException& error) {
          cursor->release();
          throw failure(error, true);
        }
      },
      sql_);
}

// Unlike close, it calls the server directly on the calling thread and swallows the failure, as
// the destructor and the session need.
void FbStatement::discardCursor() noexcept {
  Firebird::IResultSet* cursor = std::exchange(cursor_, nullptr);
  forgetCursor();
  if (!cursor) return;
  QuietStatus status;
  cursor->close(&status);  // releases the interface when it succeeds
  if (status.failed()) {
    cursor->release();
    freeStatement();  // the server may still hold the cursor
  }
}

// Resets only the reading state on this side; the prepared statement and its columns stay usable
// for the next open.
void FbStatement::forgetCursor() noexcept {
  open_ = false;
  ahead_.clear();
  aheadEnd_ = false;
  aheadFailure_ = nullptr;
  rowValid_ = false;
  atEnd_ = false;
  singletonPending_ = false;
  cursorTransaction_ = nullptr;
  row_.clear();
}

QString FbStatement::fieldName(int index) const {
  // Indexes start at 0 but the message counts from 1: index 3 on three columns is reported as
  // field 4.
  if (index < 0 || index >= fieldCount()) misuse(noFieldText(QString::number(index + 1)));
  return columns_[static_cast<size_t>(index)].name;
}

// With duplicate column names the first one wins; -1 means no such column.
int FbStatement::fieldIndex(const QString& name) const {
  for (size_t i = 0; i < columns_.size(); ++i) {
    // Names that match regardless of case have the same length: the cheap test first.
    const QString& column = columns_[i].name;
    if (column.size() == name.size() && column.compare(name, Qt::CaseInsensitive) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

QVariant FbStatement::value(int index) const { return valueRef(index); }

// The reference points into row_, which next, close and a discarded cursor overwrite or clear;
// value returns a copy instead.
const QVariant& FbStatement::valueRef(int index) const {
  if (!rowValid_) misuse(noRowText());
  if (index < 0 || index >= fieldCount()) misuse(noFieldText(QString::number(index + 1)));
  return row_[static_cast<size_t>(index)];
}

void FbStatement::misuse(const QString& message) const {
  throw SqlError(message, ErrorKind::Misuse, {}, 0, sql_);
}

}  // namespace db::fb
