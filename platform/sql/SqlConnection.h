#pragma once
// The program's database access layer: one connection to one database, at most one running
// transaction on it, and prepared statements with named parameters (":ID") that run in
// whichever transaction is current when they execute.
//
// Firebird is served by its own OO-API backend; other server types by an adaptor over a
// Qt SQL plugin, which also reaches Firebird through Qt's QIBASE plugin when a connection asks
// for it. Both throw db::SqlError for every database failure.

#include "platform/sql/SqlError.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace db {

// Which kind of server a connection talks to.
enum class ServerKind { Firebird, Oracle, SqlServer, MySql, Other };

struct ConnectionParams {
  ServerKind kind = ServerKind::Firebird;
  // Firebird: a database file (embedded) or "host:path" / "host/port:path" on a server.
  // Qt plugins: the database name on the host.
  QString database;
  QString host;  // Qt plugins only; Firebird carries the host in `database`
  int port = 0;  // Qt plugins only; 0 = the driver's default
  QString user;
  QString password;  // never logged
  QString role;
  QString charset = QStringLiteral("UTF8");
  // Qt plugin name ("QMYSQL", "QODBC", "QOCI", "QSQLITE"); Qt adaptor only. "QIBASE" with the
  // kind Firebird takes a Firebird database through Qt instead of the program's own backend.
  QString qtDriver;
  QString connectOptions;  // extra Qt plugin options
  int lockTimeoutSeconds = 10;  // default lock time-out of new transactions; never an endless wait
  int connectTimeoutSeconds = 0;  // Firebird: the bound of a connect to a server; 0 = the client's
  // Firebird, the program's own backend only: the attachment runs none of the database's own
  // triggers (on connect, on a transaction, on DDL), for an administrator's attachment that must
  // run no code the database's owner wrote. The server takes it only from SYSDBA, the owner or
  // an account attached under RDB$ADMIN.
  bool noDatabaseTriggers = false;
  // A Firebird database that offers Oracle's key-function selects ("SELECT X_SEQ_VO ID FROM
  // dual") through a view DUAL: set only by the tests' stand-in for the accounting system.
  bool dualKeyFunctions = false;
};

struct TransactionOptions {
  enum class Isolation { ReadCommitted, Snapshot, Consistency };
  Isolation isolation = Isolation::ReadCommitted;
  bool recordVersion = true;    // read committed: read the last committed version, do not wait
  bool wait = true;             // wait for locks ...
  int lockTimeoutSeconds = -1;  // ... at most this long; -1 = the connection's default
  bool readOnly = false;
};

// How a parameter of a procedure call travels.
enum class ParamDirection { In, Out, InOut };

class Connection;
class Statement;

// Prepared statements handed back by their users for reuse, found again by their SQL text, so
// that the same look-up run by another object later is not prepared anew. Each statement has
// one user at a time: take() hands it out, give() takes it back closed. Only plain SELECTs are
// kept: a write or procedure call prepared before another attachment added a trigger would run
// without it. At most `capacity` are kept, the longest unused going first. A disabled pool keeps
// nothing.
class StatementPool {
 public:
  explicit StatementPool(std::size_t capacity = 100) : capacity_(capacity) {}
  StatementPool(const StatementPool&) = delete;
  StatementPool& operator=(const StatementPool&) = delete;

  // A statement for exactly this text handed back earlier, or null.
  std::unique_ptr<Statement> take(const QString& sql);
  // Closes the statement, clears its parameters and keeps it for a later take() when it is a
  // plain SELECT; any other statement goes.
  void give(std::unique_ptr<Statement> statement) noexcept;
  // Drops every statement kept (the connection closes, the database structure changes).
  void clear() noexcept;
  void setEnabled(bool enabled) noexcept;
  std::size_t size() const { return statements_.size(); }

 private:
  std::size_t capacity_;
  bool enabled_ = true;
  std::vector<std::unique_ptr<Statement>> statements_;  // longest unused first
};

// A statement prepared once on the connection. It may be executed, or opened as a forward
// cursor, any number of times, in whichever transaction the connection runs at that moment
// (or in a short transaction of its own when none runs). It survives a reconnect of its
// connection: it is prepared again on first use.
class Statement {
 public:
  virtual ~Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  virtual QString sql() const = 0;
  // A plain SELECT (a cursor that changes nothing), which a StatementPool may keep.
  virtual bool isPlainSelect() const { return false; }

  // Named parameters, upper-cased, each once, in order of first appearance.
  virtual QStringList paramNames() const = 0;
  bool hasParam(const QString& name) const;
  // Sets a parameter by name (case-insensitive). A null QVariant, or a null of any type,
  // binds NULL. QString binds text (also into text BLOBs), QByteArray binary data (also into
  // BLOBs), int/qlonglong/double/bool numbers, QDate a date, QDateTime a timestamp, QTime a
  // time. Throws SqlError (Misuse) for a name the statement does not have.
  virtual void setParam(const QString& name, const QVariant& value) = 0;
  virtual void clearParams() = 0;

  // Runs the statement; returns the number of rows inserted, updated or deleted.
  virtual int execute() = 0;

  // A parameter the server writes (a PL/SQL call's OUT or IN OUT argument, or the function
  // result it is assigned to): `type` is what the value reads as. After execute(), output()
  // reads it; an InOut parameter sends the value set before. Firebird hands a procedure's
  // outputs back as the call's one row instead: its statements refuse this (SqlError, Misuse).
  virtual void setParamDirection(const QString& name, ParamDirection direction, QMetaType type);
  // The value the server wrote into an output parameter at the last execute(); a null QVariant
  // for NULL. Throws SqlError (Misuse) for a name that is no output.
  virtual QVariant output(const QString& name) const;

  // Opens a forward cursor. The first row is fetched by the first next().
  virtual void open() = 0;
  virtual bool isOpen() const = 0;
  // Moves to the next row; false at the end (the cursor stays open until close()).
  virtual bool next() = 0;
  // Closes the cursor. Throws SqlError when the server refuses (a lost connection among them);
  // the cursor counts as closed all the same. The destructor closes without throwing.
  virtual void close() = 0;

  virtual int fieldCount() const = 0;
  virtual QString fieldName(int index) const = 0;         // upper case, as the server names it
  virtual int fieldIndex(const QString& name) const = 0;  // case-insensitive; -1 when absent
  // The current row's value: a null QVariant for NULL, otherwise QString (text, text BLOB),
  // QByteArray (binary BLOB, OCTETS), qlonglong or int (integers), double (floats and
  // scaled numbers), QDate, QDateTime, QTime, bool.
  virtual QVariant value(int index) const = 0;
  QVariant value(const QString& name) const;  // throws SqlError (Misuse) for an unknown field
  // The same value without a copy, for reading whole rows: valid until the cursor moves or the
  // next valueRef. A driver that does not keep its row as values hands out a kept copy.
  virtual const QVariant& valueRef(int index) const;

 protected:
  Statement() = default;

 private:
  mutable QVariant kept_;
};

class Connection {
 public:
  virtual ~Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const ConnectionParams& params() const { return params_; }
  // Takes effect at the next open().
  void setParams(const ConnectionParams& params) { params_ = params; }
  ServerKind kind() const { return params_.kind; }

  virtual void open() = 0;
  // Closes every cursor, rolls back a running transaction and detaches. A connection that is
  // already dead is simply forgotten; throws only where it is refused as every call is, from the
  // events of a wait for a call on it (ErrorKind::Busy).
  virtual void close() = 0;
  virtual bool isOpen() const = 0;

  virtual void startTransaction(const TransactionOptions& options = {}) = 0;
  virtual bool inTransaction() const = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;

  virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;
  // A statement for `sql` from the connection's pool, else a newly prepared one; hand it back
  // with statementPool()->give() when done with it.
  std::unique_ptr<Statement> preparePooled(const QString& sql);
  // The statements handed back for reuse. Users that may outlive the connection hold it weakly:
  // it goes with the connection.
  const std::shared_ptr<StatementPool>& statementPool() const { return pool_; }
  // Runs a statement without parameters as it stands (DDL, PSQL bodies with ":variables").
  virtual void executeImmediate(const QString& sql) = 0;

  // The server's version text, for information.
  virtual QString serverVersion() = 0;
  // The version the session set-up read and what statements are written for (Oracle 8 takes no
  // ANSI joins): of this connection's server, since the program talks to two servers at once.
  // Empty until set, and for a server whose set-up reads none.
  const QString& sessionVersion() const { return sessionVersion_; }
  void setSessionVersion(const QString& version) { sessionVersion_ = version; }

  // What a SELECT ends in to lock the rows it reads until the transaction ends, waiting for
  // another's lock no longer than the running transaction's lock time-out ("with lock" on
  // Firebird, "for update wait N" on Oracle, whose session knows no lock time-out); empty where
  // the program takes no such lock.
  virtual QString rowLockClause() const { return {}; }

  // Asks the server to stop the call this connection is running on another thread; that call
  // then fails with ErrorKind::Cancelled. The only member that may be called from another
  // thread. A cancel that meets no running call may fail the connection's next call instead,
  // until settleCancel. Nothing happens where the driver cannot cancel (the Qt SQL adaptor, but
  // for Firebird through QIBASE).
  virtual void cancelOperation() noexcept {}
  // Ends the connection from the client's side, from any thread, where a cancel was left
  // unread: the running call fails as a lost connection, and the connection is closed. Needs no
  // rights on the server. Nothing happens where the driver cannot (the Qt SQL adaptor, but for
  // Firebird through QIBASE).
  virtual void abortOperation() noexcept {}
  // Drops a cancel that met no running call or reached the server as the call ended, so that
  // the connection's next call runs; for the thread that sent it, once that call has ended.
  virtual void settleCancel() noexcept {}
  // Bounds every call this connection makes on the server from now on (db::CallLadder): a call
  // that waits longer is cancelled; where the server answers the cancel, the call fails as
  // stopped (ErrorKind::Cancelled) and the connection goes on. Where a server leaves it
  // unanswered, the link is ended and the call fails as a lost connection, the connection closed
  // (the server rolls back what it had not committed); an embedded attachment is never ended.
  // Only time on the server counts. Zero: calls wait as long as the server lets them. Nothing
  // happens where the driver cannot cancel.
  virtual void boundEachCall(std::chrono::milliseconds bound) { (void)bound; }
  virtual std::chrono::milliseconds eachCallBound() const { return {}; }

 protected:
  explicit Connection(const ConnectionParams& params)
      : params_(params), pool_(std::make_shared<StatementPool>()) {}

 private:
  ConnectionParams params_;
  QString sessionVersion_;
  std::shared_ptr<StatementPool> pool_;
};

// Whether a parameter value binds NULL: a null QVariant, or a null text, byte array, date, time
// or date-time. An empty text stays apart from NULL.
bool isNullValue(const QVariant& value);

// A connection of the kind the parameters name: Firebird through its own backend (or Qt's
// QIBASE plugin when `qtDriver` names it), the rest through Qt SQL plugins. Not yet opened.
std::unique_ptr<Connection> createConnection(const ConnectionParams& params);

// How often in this process a connection through a Qt SQL plugin was used (a statement, a step
// of a transaction, its close) from a thread other than the one that opened it, which Qt does
// not allow. A cancel from another thread is not counted.
int qtSqlUsesOffTheirThread();

// Whether what a connection of these parameters needs is installed: the Qt SQL plugin it
// names (Firebird's own backend always is).
bool isDriverAvailable(const ConnectionParams& params);

// Whether a Firebird database entry names a server ("host:/path", "host/port:path") rather
// than a file opened embedded ("/path/with:colon" is a file).
bool isServerDatabase(const QString& database);

// Creates a new database file (dialect 3, default character set UTF8) for `params.database`,
// embedded or on a server, owned by `params.user` (under `params.role` when set). Fails when
// the file exists.
void createFirebirdDatabase(const ConnectionParams& params, int pageSize = 8192);

// The Firebird client catches SIGINT and SIGTERM itself and, by default, shuts its engine down
// while the program goes on without a database. With a handler installed, such a signal leaves
// the engine running, and `handler` is called on the client's own thread when the client acts
// on the signal. It may not: its shutdown thread misses a signal that comes before it first
// runs. So a program that must end on these signals catches them itself. An empty handler
// restores the default.
void setTerminationRequestHandler(std::function<void()> handler);

// "major.minor" of the Firebird client library this program runs with.
QString firebirdClientVersion();

}  // namespace db
