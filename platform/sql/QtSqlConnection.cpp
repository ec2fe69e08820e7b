#include "platform/sql/CallLadder_p.h"
#include "platform/sql/MisuseTexts_p.h"
#include "platform/sql/NamedParams_p.h"
#include "platform/sql/QtSqlConnection_p.h"
#include "platform/sql/QtSqlDialect_p.h"
#include "platform/sql/QtSqlErrors_p.h"
#include "platform/sql/QtSqlIbaseScope_p.h"
#include "platform/sql/QtSqlIbase_p.h"

#include <QtCore/QDateTime>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlField>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace db::qtsql {

namespace {

// Uses of a connection from a thread other than the one that opened it, which Qt does not allow.
std::atomic<int> foreignThreadUses{0};

SqlError misuse(const QString& text, const QString& statement = {}) {
  return SqlError(text, ErrorKind::Misuse, {}, 0, statement);
}

// MySQL counts rows matched rather than rows changed, as Firebird counts them: an update that
// writes the values a row already holds still reports that row. QIBASE reads and writes texts in
// the attachment's character set, which it takes from here.
QString connectOptionsFor(const ConnectionParams& params) {
  QString options = params.connectOptions;
  const auto add = [&options](const QString& option) {
    if (!options.trimmed().isEmpty()) options += u';';
    options += option;
  };
  const QString driver = params.qtDriver.toUpper();
  if (driver == u"QMYSQL" && !options.contains(u"CLIENT_FOUND_ROWS"))
    add(QStringLiteral("CLIENT_FOUND_ROWS"));
  if (driver == u"QIBASE" && !options.contains(u"ISC_DPB_LC_CTYPE") && !params.charset.isEmpty())
    add(QStringLiteral("ISC_DPB_LC_CTYPE=") + params.charset);
  return options;
}

QString nextConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("qdl_qtsql_%1").arg(++counter);
}

// A NULL keeps its type where it has one, so that ODBC can describe the parameter.
QVariant bindableValue(const QVariant& value) {
  if (!isNullValue(value)) return value;
  return QVariant(value.isValid() ? value.metaType() : QMetaType::fromType<QString>());
}

// Firebird's SQL_TEXT (ibase.h), its CHAR columns, and SQL_BLOB.
constexpr int kFirebirdCharType = 452;
constexpr int kFirebirdBlobType = 520;

// The SQLCODE that QIBASE reports for "Attempt to reopen an open cursor".
constexpr std::intptr_t kCursorOpenSqlCode = -502;

// QOCI sizes the buffer of an output text by the capacity of the string bound to it.
constexpr qsizetype kOutputTextRoom = 4000;

QVariant outputPlaceholder(const QVariant& sent, QMetaType type) {
  if (type.id() == QMetaType::QString) {
    QString text = sent.toString();
    text.reserve(std::max(kOutputTextRoom, text.size() + 1));
    return text;
  }
  if (isNullValue(sent)) return QVariant(type);
  QVariant value = sent;
  value.convert(type);
  return value;
}

QSql::ParamType paramType(ParamDirection direction) {
  switch (direction) {
    case ParamDirection::Out:
      return QSql::Out;
    case ParamDirection::InOut:
      return QSql::InOut;
    case ParamDirection::In:
      break;
  }
  return QSql::In;
}

// The few value types the interface promises, whatever width the driver chose.
QVariant normalizedValue(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Float:
      return value.toDouble();
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return value.toInt();
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      return value.toLongLong();
    default:
      return value;
  }
}

}  // namespace

struct SessionSettings {
  TransactionOptions::Isolation isolation = TransactionOptions::Isolation::ReadCommitted;
  int lockTimeoutSeconds = 0;
};

class QtSqlStatement;

struct Session {
  QString name;
  QSqlDatabase db;
  Dialect dialect = Dialect::Other;
  QString password;  // only to keep it out of error texts
  SessionSettings defaults;
  std::optional<SessionSettings> applied;  // unknown until set
  bool open = false;
  std::thread::id opener;  // the thread that opened it
  bool inTransaction = false;
  // Counts the starts and ends of transactions, so that a statement knows whether the one it
  // was prepared in is still the one running.
  unsigned transactionGeneration = 0;
  std::vector<QtSqlStatement*> statements;
  // Firebird's attachment handle under QIBASE, for a cancel from another thread; 0 otherwise.
  std::mutex cancelMutex;
  std::uintptr_t firebirdAttachment = 0;
  bool onServer = false;  // Firebird on a server rather than an embedded file

  // The bound of each call (Connection::boundEachCall); armed only where the driver can cancel.
  // Last, so that no step of it runs once the rest goes.
  std::unique_ptr<CallLadder> ladder;

  void keepCancelHandle(std::uintptr_t handle) noexcept {
    const std::lock_guard lock(cancelMutex);
    firebirdAttachment = handle;
  }
  // From any thread.
  void cancelCall() noexcept {
    const std::lock_guard lock(cancelMutex);
    cancelFirebirdCall(firebirdAttachment);
  }
  void abortCall() noexcept {
    const std::lock_guard lock(cancelMutex);
    abortFirebirdCall(firebirdAttachment);
  }
  void settleCancel() noexcept {
    const std::lock_guard lock(cancelMutex);
    settleFirebirdCancel(firebirdAttachment);
  }

  // `server`: an embedded engine cannot fall silent, and there the bound is the cancel alone.
  void boundEachCall(std::chrono::milliseconds bound, bool server) {
    if (ladder) {
      ladder->SetBound(bound);
    } else if (bound.count() > 0) {
      std::function<void()> end;
      if (server) end = [this] { abortCall(); };
      ladder = std::make_unique<CallLadder>(
          CallLadder::Steps{[this] { cancelCall(); }, std::move(end), {}}, bound);
    }
  }
  // Only Firebird's client library cancels a call from another thread.
  CallLadder* flightLadder() const noexcept {
    return dialect == Dialect::Firebird ? ladder.get() : nullptr;
  }

  // A call on the server, for its bound (LinkFlight).
  using Flight = LinkFlight<Session>;

  // QIBASE ties a prepared query to the transaction running at its prepare, and one prepared
  // outside any to a transaction of its own that it ends only when it goes (a select keeps that
  // transaction running). Such queries are prepared again in each new transaction, and outside
  // one for each use, then dropped.
  bool preparesPerTransaction() const { return dialect == Dialect::Firebird; }

  void transactionChanged() { ++transactionGeneration; }

  void requireOpen() const {
    if (!open) throw misuse(notOpenText());
    countForeignUse();
  }
  void countForeignUse() const noexcept {
    if (open && std::this_thread::get_id() != opener) foreignThreadUses.fetch_add(1);
  }

  [[noreturn]] void fail(const QSqlError& error, const QString& statement = {}) {
    SqlError sqlError = toSqlError(error, dialect, password, statement);
    // A call past its bound whose cancel the server answered was stopped, and the link goes
    // on; one whose link the ladder ended is lost, or stopped where the stop ended it.
    bool linkEnded = false;
    if (CallLadder* bound = flightLadder())
      sqlError = failureOfBoundedCall(*bound, sqlError, linkEnded);
    // The client library sends a cursor's close to a server without waiting for its answer, so
    // that a close the server refused shows only at the next open ("Attempt to reopen an open
    // cursor", SQLCODE -502). Mostly the attachment is gone; a ping tells.
    if (dialect == Dialect::Firebird && sqlError.kind() == ErrorKind::Other &&
        sqlError.hasCode(kCursorOpenSqlCode)) {
      if (std::optional<SqlError> lost = lostOnPing(db.driver()))
        sqlError = SqlError(lost->message(), ErrorKind::LostConnection, lost->codes(),
                            lost->sqlCode(), statement);
    }
    // Nothing of the connection is left to use; the caller opens it again.
    if (sqlError.isLostConnection() || linkEnded) abandon();
    throw sqlError;
  }

  void close() noexcept { end(true); }
  // Closes after a lost connection without a rollback: the server rolls the attachment's work
  // back itself, and Firebird's client library waits for the answer to a rollback without a
  // time-out, from a server that may no longer read the link. Its detach after a shutdown asks
  // nothing of the server.
  void abandon() noexcept { end(false); }
  void end(bool rollBack) noexcept;
  // Cursors live no longer than the transaction they were opened in.
  void closeTransactionCursors() noexcept;

  // The transactions QIBASE starts for statements outside one, each committing on its own, run
  // under the connection's settings; startTransaction names its own.
  IbaseScope ownStarts() const {
    return IbaseScope(TransactionOptions{}, defaults.lockTimeoutSeconds);
  }

  // Runs a statement without parameters as it stands.
  void run(const QString& sql) {
    const IbaseScope starts = ownStarts();
    const Flight flight(*this);
    QSqlQuery query(db);
    if (!query.exec(sql)) fail(query.lastError(), sql);
  }

  void use(const SessionSettings& wanted) {
    const bool isolationKnown = applied && applied->isolation == wanted.isolation;
    const bool timeoutKnown = applied && applied->lockTimeoutSeconds == wanted.lockTimeoutSeconds;
    if (isolationKnown && timeoutKnown) return;
    applied.reset();
    if (!isolationKnown) {
      const QString sql = isolationStatement(dialect, wanted.isolation);
      if (!sql.isEmpty()) run(sql);
    }
    if (!timeoutKnown) {
      const QString sql = lockTimeoutStatement(dialect, wanted.lockTimeoutSeconds);
      if (!sql.isEmpty()) run(sql);
    }
    applied = wanted;
  }

  // Statements outside a transaction commit on their own, under the connection's settings.
  void useDefaultsOutsideTransaction() {
    if (!inTransaction) use(defaults);
  }
};

// Named parameters become positional "?" before Qt sees the text: Qt matches names by their
// exact spelling and each plugin treats them its own way, while every one takes positions.
class QtSqlStatement final : public Statement {
 public:
  QtSqlStatement(std::shared_ptr<Session> session, const QString& sql)
      : session_(std::move(session)), sql_(sql), parsed_(parseNamedParams(sql)) {
    values_.resize(static_cast<std::size_t>(parsed_.names.size()));
    directions_.assign(values_.size(), ParamDirection::In);
    outputTypes_.resize(values_.size());
    outputs_.resize(values_.size());
    for (const QString& name : parsed_.placeholders)
      slotNames_.push_back(static_cast<std::size_t>(parsed_.names.indexOf(name)));
    session_->statements.push_back(this);
  }

  ~QtSqlStatement() override { std::erase(session_->statements, this); }

  using Statement::value;

  QString sql() const override { return sql_; }
  QStringList paramNames() const override { return parsed_.names; }

  void setParam(const QString& name, const QVariant& value) override {
    values_[paramIndex(name)] = value;
  }

  void clearParams() override { std::fill(values_.begin(), values_.end(), QVariant()); }

  void setParamDirection(const QString& name, ParamDirection direction, QMetaType type) override {
    // QIBASE takes every parameter as an input and hands a procedure's outputs back as a row.
    if (session_->dialect == Dialect::Firebird)
      Statement::setParamDirection(name, direction, type);
    const std::size_t index = paramIndex(name);
    directions_[index] = direction;
    outputTypes_[index] = type;
  }

  QVariant output(const QString& name) const override {
    const qsizetype index = parsed_.names.indexOf(name.toUpper());
    if (index < 0 || directions_[static_cast<std::size_t>(index)] == ParamDirection::In)
      return Statement::output(name);
    return outputs_[static_cast<std::size_t>(index)];
  }

  int execute() override {
    const Session::Flight flight(*session_);
    run();
    const int rows = query_->numRowsAffected();
    readOutputs();
    query_->finish();
    if (session_->preparesPerTransaction() && !session_->inTransaction) query_.reset();
    return std::max(rows, 0);
  }

  void open() override {
    run();
    captureFields();
    open_ = true;
    inTransaction_ = session_->inTransaction;
  }

  bool isOpen() const override { return open_; }
  bool isOpenInTransaction() const { return open_ && inTransaction_; }

  bool next() override {
    if (!open_) throw misuse(noCursorText(), sql_);
    session_->countForeignUse();
    // Nothing to read (a procedure without outputs); QIBASE would fetch from a row it dropped.
    if (fieldNames_.isEmpty()) {
      onRow_ = false;
      return false;
    }
    const Session::Flight flight(*session_);
    onRow_ = query_->next();
    if (!onRow_ && query_->lastError().type() != QSqlError::NoError)
      session_->fail(query_->lastError(), sql_);
    return onRow_;
  }

  void close() noexcept override {
    if (open_ && query_) query_->finish();
    open_ = false;
    onRow_ = false;
    // Ends the cursor's own transaction.
    if (session_->preparesPerTransaction() && !session_->inTransaction) query_.reset();
  }

  int fieldCount() const override { return static_cast<int>(fieldNames_.size()); }

  QString fieldName(int index) const override {
    requireField(index);
    return fieldNames_.at(index);
  }

  int fieldIndex(const QString& name) const override {
    return static_cast<int>(fieldNames_.indexOf(name.toUpper()));
  }

  QVariant value(int index) const override {
    if (!onRow_) throw misuse(noRowText(), sql_);
    requireField(index);
    if (query_->isNull(index)) return {};
    QVariant result = normalizedValue(query_->value(index));
    // The attachment's character set is UTF8, which a text BLOB is read in as well.
    if (textBlobs_.at(static_cast<std::size_t>(index)) && result.typeId() == QMetaType::QByteArray)
      return QString::fromUtf8(result.toByteArray());
    if (padded_.at(static_cast<std::size_t>(index)) && result.typeId() == QMetaType::QString) {
      QString text = result.toString();
      qsizetype end = text.size();
      while (end > 0 && text[end - 1] == u' ') --end;
      text.truncate(end);
      result = text;
    }
    return result;
  }

  void prepareNow() {
    session_->requireOpen();
    if (query_ && session_->preparesPerTransaction() &&
        (!session_->inTransaction || preparedIn_ != session_->transactionGeneration))
      query_.reset();
    if (query_) return;
    const IbaseScope starts = session_->ownStarts();
    preparedIn_ = session_->transactionGeneration;
    query_.emplace(session_->db);
    query_->setForwardOnly(true);
    // Scaled numbers as double rather than text.
    query_->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    const Session::Flight flight(*session_);
    if (!query_->prepare(parsed_.sql)) {
      const QSqlError error = query_->lastError();
      query_.reset();
      session_->fail(error, sql_);
    }
    captureFields();
  }

  // The first prepare only checks the text: outside a transaction QIBASE would keep the
  // transaction it opened for it until the statement is used.
  void releaseCheckedQuery() noexcept {
    if (session_->preparesPerTransaction() && !session_->inTransaction) query_.reset();
  }

  // The connection closes: the prepared query dies with it and is prepared again on next use.
  void detach() noexcept {
    query_.reset();
    open_ = false;
    onRow_ = false;
  }

 private:
  std::size_t paramIndex(const QString& name) const {
    const qsizetype index = parsed_.names.indexOf(name.toUpper());
    if (index < 0) throw misuse(noParameterText(name), sql_);
    return static_cast<std::size_t>(index);
  }

  void run() {
    const IbaseScope starts = session_->ownStarts();
    const Session::Flight flight(*session_);
    close();
    prepareNow();
    session_->useDefaultsOutsideTransaction();
    std::fill(outputs_.begin(), outputs_.end(), QVariant());
    for (std::size_t slot = 0; slot < slotNames_.size(); ++slot) {
      const std::size_t index = slotNames_[slot];
      const ParamDirection direction = directions_[index];
      const QVariant& value = values_[index];
      query_->bindValue(static_cast<int>(slot),
                        direction == ParamDirection::In
                            ? bindableValue(value)
                            : outputPlaceholder(direction == ParamDirection::InOut ? value
                                                                                  : QVariant(),
                                                outputTypes_[index]),
                        paramType(direction));
    }
    if (!query_->exec()) session_->fail(query_->lastError(), sql_);
  }

  // A name may stand in several places; its first one carries the output.
  void readOutputs() {
    std::vector<bool> read(outputs_.size(), false);
    for (std::size_t slot = 0; slot < slotNames_.size(); ++slot) {
      const std::size_t index = slotNames_[slot];
      if (directions_[index] == ParamDirection::In || read[index]) continue;
      read[index] = true;
      const QVariant value = query_->boundValue(static_cast<int>(slot));
      outputs_[index] = isNullValue(value) ? QVariant() : normalizedValue(value);
    }
  }

  void captureFields() {
    fieldNames_.clear();
    padded_.clear();
    const QSqlRecord record = query_->record();
    const bool firebird = session_->dialect == Dialect::Firebird;
    bool anyBlob = false;
    for (int i = 0; i < record.count(); ++i) {
      fieldNames_ << record.fieldName(i).toUpper();
      // QIBASE names Firebird's own column type; a CHAR comes padded to its length in bytes.
      const int type = record.field(i).typeID() & ~1;
      padded_.push_back(firebird && type == kFirebirdCharType);
      anyBlob = anyBlob || (firebird && type == kFirebirdBlobType);
    }
    // QIBASE reads every BLOB as bytes; the own backend gives a text BLOB as text.
    textBlobs_ = anyBlob ? textBlobColumns(query_->result(), record.count()) : std::vector<bool>();
    textBlobs_.resize(static_cast<std::size_t>(record.count()), false);
  }

  void requireField(int index) const {
    if (index < 0 || index >= fieldCount())
      throw misuse(noFieldText(QString::number(index + 1)), sql_);
  }

  std::shared_ptr<Session> session_;
  QString sql_;
  ParsedSql parsed_;
  std::vector<std::size_t> slotNames_;  // for each "?", its index in parsed_.names
  std::vector<QVariant> values_;        // by name index; unset binds NULL
  std::vector<ParamDirection> directions_;  // by name index
  std::vector<QMetaType> outputTypes_;      // by name index, for outputs
  std::vector<QVariant> outputs_;           // by name index: what the last execute() wrote
  unsigned preparedIn_ = 0;                 // the transaction generation of the prepare
  std::optional<QSqlQuery> query_;
  QStringList fieldNames_;
  std::vector<bool> padded_;  // by field: a CHAR, read without its padding like the own backend
  std::vector<bool> textBlobs_;  // by field: a text BLOB, read as text like the own backend
  bool open_ = false;
  bool inTransaction_ = false;  // the cursor was opened in the running transaction
  bool onRow_ = false;
};

void Session::end(bool rollBack) noexcept {
  std::uintptr_t attachment = 0;
  {
    // A cancel running on another thread ends before the handle goes.
    const std::lock_guard lock(cancelMutex);
    attachment = std::exchange(firebirdAttachment, 0);
  }
  // Bounded as the program's own backend bounds its close: on a server only.
  std::optional<CloseBound> bound;
  if (attachment && open && onServer)
    bound.emplace([attachment] { abortFirebirdCall(attachment); });
  countForeignUse();
  try {
    for (QtSqlStatement* statement : statements) statement->detach();
    if (rollBack && open && inTransaction) db.rollback();
    db.close();
  } catch (...) {
    // A dead connection is simply forgotten.
  }
  bound.reset();
  open = false;
  inTransaction = false;
  transactionChanged();
  applied.reset();
}

// QIBASE's transactions get their isolation and lock time-out only through the program's own
// isc_start_transaction (QtSqlIbaseScope.cpp), which nothing else would notice missing: they
// would run as snapshots waiting on locks without end. So a transaction started as the
// connection starts its own is read back from the monitoring tables, and the connection is
// refused where it differs.
void checkIbaseStarts(Session& session) {
  const int timeout = session.defaults.lockTimeoutSeconds;
  const IbaseScope starts(TransactionOptions{}, timeout);
  if (!session.db.transaction()) session.fail(session.db.lastError());
  const QString sql = QStringLiteral(
      "select MON$ISOLATION_MODE, MON$LOCK_TIMEOUT from MON$TRANSACTIONS where "
      "MON$TRANSACTION_ID = current_transaction");
  QSqlQuery query(session.db);
  const bool read = query.exec(sql) && query.next();
  const int isolation = read ? query.value(0).toInt() : -1;
  const int lockTimeout = read ? query.value(1).toInt() : -2;
  const QSqlError error = query.lastError();
  query.finish();
  query = QSqlQuery();
  session.db.rollback();
  if (!read && error.type() != QSqlError::NoError) session.fail(error, sql);
  // Read committed with record versions is 2; a time-out of 0 runs as no wait (0), -1 is none.
  constexpr int kReadCommittedRecordVersion = 2;
  const int expectedTimeout = std::max(timeout, 0);
  if (isolation == kReadCommittedRecordVersion && lockTimeout == expectedTimeout) {
    setIbaseStartsChecked();
    return;
  }
  throw SqlError(
      QStringLiteral(
          "Die Datenbankverbindung über den Qt-Treiber QIBASE startet ihre Transaktionen nicht "
          "wie verlangt (Isolationsstufe %1 statt %2, Wartezeit auf Sperren %3 statt %4 "
          "Sekunden); Sperren könnten ohne Ende warten. Die Verbindung wird nicht verwendet.")
          .arg(isolation)
          .arg(kReadCommittedRecordVersion)
          .arg(lockTimeout)
          .arg(expectedTimeout),
      ErrorKind::Other);
}

void Session::closeTransactionCursors() noexcept {
  for (QtSqlStatement* statement : statements) {
    if (statement->isOpenInTransaction()) statement->close();
  }
}

}  // namespace db::qtsql

namespace db {

using qtsql::Session;

QtSqlConnection::QtSqlConnection(const ConnectionParams& params)
    : Connection(params), session_(std::make_shared<Session>()) {
  session_->name = qtsql::nextConnectionName();
  session_->password = params.password;
  // Statements are kept for reuse on Firebird only; what a plugin's prepared query survives
  // differs from driver to driver.
  statementPool()->setEnabled(false);
}

QtSqlConnection::~QtSqlConnection() {
  close();
  session_->db = QSqlDatabase();
  if (QSqlDatabase::contains(session_->name)) QSqlDatabase::removeDatabase(session_->name);
}

void QtSqlConnection::open() {
  Session& session = *session_;
  if (session.open) return;
  const ConnectionParams& p = params();
  session.password = p.password;
  if (!QSqlDatabase::isDriverAvailable(p.qtDriver)) {
    throw SqlError(
        QStringLiteral("Der Qt-Treiber \"%1\" für die Datenbank ist auf diesem Rechner nicht "
                       "installiert.")
            .arg(p.qtDriver),
        ErrorKind::Other);
  }
  // A fresh database object each time, so that changed parameters take effect.
  session.db = QSqlDatabase();
  if (QSqlDatabase::contains(session.name)) QSqlDatabase::removeDatabase(session.name);
  session.db = QSqlDatabase::addDatabase(p.qtDriver, session.name);
  session.db.setHostName(p.host);
  if (p.port > 0) session.db.setPort(p.port);
  session.db.setDatabaseName(p.database);
  session.db.setUserName(p.user);
  session.db.setPassword(p.password);
  session.db.setConnectOptions(qtsql::connectOptionsFor(p));
  session.defaults = {TransactionOptions::Isolation::ReadCommitted, p.lockTimeoutSeconds};
  const qtsql::IbaseScope starts(TransactionOptions{}, session.defaults.lockTimeoutSeconds,
                                 p.connectTimeoutSeconds);
  const auto started = std::chrono::steady_clock::now();
  if (!session.db.open()) {
    const QSqlError error = session.db.lastError();
    session.db.setPassword({});
    // The scope bounds a connect through QIBASE only.
    const SqlError failure = qtsql::toSqlError(error, qtsql::expectedDialect(p), p.password);
    if (qtsql::expectedDialect(p) != qtsql::Dialect::Firebird) throw failure;
    throw failureOfBoundedConnect(p.connectTimeoutSeconds,
                                  std::chrono::steady_clock::now() - started, failure);
  }
  session.dialect = qtsql::dialectOf(session.db.driver()->dbmsType());
  if (session.dialect == qtsql::Dialect::Other) session.dialect = qtsql::expectedDialect(p);
  session.applied.reset();
  session.inTransaction = false;
  session.open = true;
  session.opener = std::this_thread::get_id();
  session.onServer = !p.host.isEmpty() || isServerDatabase(p.database);
  if (session.dialect == qtsql::Dialect::Firebird)
    session.keepCancelHandle(qtsql::firebirdAttachment(session.db.driver()));
  try {
    session.use(session.defaults);
    if (session.dialect == qtsql::Dialect::Firebird && !qtsql::ibaseStartsChecked())
      qtsql::checkIbaseStarts(session);
  } catch (...) {
    close();
    throw;
  }
}

void QtSqlConnection::close() noexcept { session_->close(); }

int qtSqlUsesOffTheirThread() { return qtsql::foreignThreadUses.load(); }

bool QtSqlConnection::isOpen() const { return session_->open; }

void QtSqlConnection::startTransaction(const TransactionOptions& options) {
  Session& session = *session_;
  session.requireOpen();
  if (session.inTransaction)
    throw qtsql::misuse(transactionRunningText());
  qtsql::SessionSettings wanted{options.isolation, 0};
  if (options.wait) {
    wanted.lockTimeoutSeconds = options.lockTimeoutSeconds >= 0
                                    ? options.lockTimeoutSeconds
                                    : session.defaults.lockTimeoutSeconds;
  }
  session.use(wanted);
  const qtsql::IbaseScope starts(options, session.defaults.lockTimeoutSeconds);
  const Session::Flight flight(session);
  if (!session.db.transaction()) session.fail(session.db.lastError());
  session.inTransaction = true;
  session.transactionChanged();
}

bool QtSqlConnection::inTransaction() const { return session_->inTransaction; }

void QtSqlConnection::commit() {
  Session& session = *session_;
  if (!session.open || !session.inTransaction)
    throw qtsql::misuse(noTransactionText());
  session.countForeignUse();
  session.closeTransactionCursors();
  // A failed commit leaves the transaction running: the caller rolls back.
  const Session::Flight flight(session);
  if (!session.db.commit()) session.fail(session.db.lastError());
  session.inTransaction = false;
  session.transactionChanged();
}

void QtSqlConnection::rollback() {
  Session& session = *session_;
  if (!session.open || !session.inTransaction)
    throw qtsql::misuse(noTransactionText());
  session.countForeignUse();
  session.closeTransactionCursors();
  session.inTransaction = false;
  session.transactionChanged();
  const Session::Flight flight(session);
  if (!session.db.rollback()) session.fail(session.db.lastError());
}

std::unique_ptr<Statement> QtSqlConnection::prepare(const QString& sql) {
  session_->requireOpen();
  auto statement = std::make_unique<qtsql::QtSqlStatement>(session_, sql);
  statement->prepareNow();
  statement->releaseCheckedQuery();
  return statement;
}

void QtSqlConnection::executeImmediate(const QString& sql) {
  Session& session = *session_;
  session.requireOpen();
  session.useDefaultsOutsideTransaction();
  session.run(sql);
}

QString QtSqlConnection::rowLockClause() const {
  const Session& session = *session_;
  const qtsql::SessionSettings& inForce =
      session.inTransaction && session.applied ? *session.applied : session.defaults;
  return qtsql::rowLockClause(session.dialect, inForce.lockTimeoutSeconds);
}

void QtSqlConnection::cancelOperation() noexcept { session_->cancelCall(); }

void QtSqlConnection::settleCancel() noexcept { session_->settleCancel(); }

void QtSqlConnection::abortOperation() noexcept { session_->abortCall(); }

void QtSqlConnection::boundEachCall(std::chrono::milliseconds bound) {
  // QIBASE reaches a server by a host name or a "host:path" entry; a file alone is embedded.
  const ConnectionParams& p = params();
  session_->boundEachCall(bound, !p.host.isEmpty() || isServerDatabase(p.database));
}

std::chrono::milliseconds QtSqlConnection::eachCallBound() const {
  return session_->ladder ? session_->ladder->Bound() : std::chrono::milliseconds{};
}

QString QtSqlConnection::serverVersion() {
  Session& session = *session_;
  session.requireOpen();
  const QString sql = qtsql::versionQuery(session.dialect);
  if (sql.isEmpty()) return {};
  const qtsql::IbaseScope starts = session.ownStarts();
  const Session::Flight flight(session);
  QSqlQuery query(session.db);
  if (!query.exec(sql)) session.fail(query.lastError(), sql);
  return query.next() ? query.value(0).toString() : QString();
}

}  // namespace db
