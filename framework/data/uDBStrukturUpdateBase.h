#pragma once
// The structure-update engine. The database keeps in a one-row version table the number of the
// next structure step and of the next data step; at every start the engine records the
// workstation's login, takes a lock in that table so that one seat updates at a time, runs the
// steps of its subclass from the stored numbers upward until a step does nothing, and saves a
// text log of the statements it ran. The steps themselves come from a subclass, built from the
// structure operations below, which write each statement for the connection's server type.

#include "framework/sql/uServerType.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TSchemaRegistry;

namespace qdl {

// The key column of a table made by CreateTable.
enum class TableKey {
  Integer,          // ID INTEGER
  Alpha,            // ID VARCHAR(14)
  IntegerIdentity,  // ID INTEGER, an identity column on Microsoft SQL Server
};

enum class StatementLog { Unlogged, Logged };
// A structure statement reopens the connection before the first such statement of a step.
enum class StatementKind { Plain, Structure };

// A statement being built: its lines (joined by line breaks) and its named parameters.
struct UpdateQuery {
  QStringList SQL;
  std::vector<std::pair<QString, QVariant>> Params;

  void Clear() {
    SQL.clear();
    Params.clear();
  }
  void SetParam(const QString& name, const QVariant& value) { Params.emplace_back(name, value); }
  QString Text() const;
};

// Minutes after which a lock left in the version table counts as abandoned and is taken over.
// Installation INI, section [DBUpdate], key "LockTimeoutMinutes"; default 30.
int structureLockTimeoutMinutes();

// The file name of a statement log saved at `time`: "DBUpdate_" + yyyyddmmhhnnss + ".txt"
// (year, day, month: the order the logs always had).
QString structureLogFileName(const QDateTime& time);

}  // namespace qdl

class TDBStrukturUpdateBase {
 public:
  // A null connection means the framework's default connection.
  TDBStrukturUpdateBase(db::Connection* Connection, const QString& VersionTableName);
  virtual ~TDBStrukturUpdateBase();
  TDBStrukturUpdateBase(const TDBStrukturUpdateBase&) = delete;
  TDBStrukturUpdateBase& operator=(const TDBStrukturUpdateBase&) = delete;

  // Runs structure step Number; the base does nothing.
  virtual bool UpdateStructure(int Number);
  // Runs data step Number; the base does nothing.
  virtual bool UpdateData(int Number);
  // The last structure and data steps; -1 in the base.
  virtual int GetLastStructureStep();
  virtual int GetLastDataStep();

  // Runs the update; true when the database may be used.
  bool Execute();

  // Minutes after which a lock counts as abandoned; 0 or less: qdl::structureLockTimeoutMinutes().
  void SetLockTimeoutMinutes(int minutes) { lockTimeoutMinutes_ = minutes; }

  // The schema whose final forms a new database gets and whose missing tables are created after
  // an update. Defaults to qdl::schemaRegistry().
  void SetSchemaRegistry(const TSchemaRegistry* registry) { schemaRegistry_ = registry; }
  const TSchemaRegistry* SchemaRegistry() const;

  // Structure operations for the steps. Each clears Changed, runs its statement and sets Changed
  // when it ran. A failure raises to the step, except in AddColumn, ExecuteSQL and
  // DropConstraint, which report it and return. On Firebird an operation whose work the database
  // already holds (table, column, key, index there; dropped ones gone) runs nothing and sets
  // Changed: a step that an earlier run left half done (a seat killed between two of its
  // statements, each of which commits) is redone to its end.
  void CreateTable(const QString& Table, qdl::TableKey Key = qdl::TableKey::Integer);
  void DropTable(const QString& Table);
  void AddPrimaryKey(const QString& Table, const QString& ConstraintName, const QString& Columns);
  // An empty OnDelete, or NO ACTION in any letter case and with any surrounding blanks, writes
  // no "on delete" line.
  void AddForeignKey(const QString& Table, const QString& ConstraintName, const QString& Columns,
                     const QString& RefTable, const QString& RefColumns,
                     const QString& OnDelete = {});
  void AddColumn(const QString& Table, const QString& Column, const QString& Type);
  void DropColumn(const QString& Table, const QString& Column);
  // The column keeps its place, type, values and primary key under its new name; on Firebird
  // all of it in one transaction. Skipped on Firebird where the new name stands already and the
  // old one is gone.
  void RenameColumn(const QString& Table, const QString& Column, const QString& NewName);
  void CreateIndex(const QString& Table, const QString& IndexName, const QString& Columns);
  void CreateUniqueIndex(const QString& Table, const QString& IndexName, const QString& Columns);
  void UpdateColumn(const QString& Table, const QString& Column, const QString& Expression);
  void AddUniqueConstraint(const QString& Table, const QString& Columns);
  void AlterColumnType(const QString& Table, const QString& Column, const QString& Type);
  bool ExecuteSQL(const QString& Statement);
  // "ALTER TABLE " + Table + " DROP CONSTRAINT " + Name, reported like ExecuteSQL.
  bool DropConstraint(const QString& Table, const QString& Name);

  // What the database holds, read from Firebird's system tables (names as written unquoted, any
  // letter case). Nothing on the other servers and in a dry run: there the operations run as
  // written.
  std::optional<bool> HasTable(const QString& Table);
  std::optional<bool> HasColumn(const QString& Table, const QString& Column);
  std::optional<bool> HasConstraint(const QString& Table, const QString& Name);
  std::optional<bool> HasPrimaryKey(const QString& Table);
  std::optional<bool> HasIndex(const QString& Name);

  // Called after each statement of a structure operation has run and been committed (of
  // statements run together: before their common commit); a test stops the engine there as if
  // its seat had been killed.
  void SetStatementHook(std::function<void(const QString& Statement)> hook) {
    statementHook_ = std::move(hook);
  }

  // The column type for the connection's server type.
  QString MapType(const QString& Type) const;
  static QString MapType(const QString& Type, TServerType serverType);

  // Set by a structure operation whose statement ran; read by Execute after each step. A step
  // that counts whatever its operations did sets it itself.
  bool Changed = false;
  // The next structure and data step.
  int UpdateNumber = 0;
  int UpdateNumberData = 0;

  db::Connection& GetConnection() const { return *Connection; }
  TServerType ServerType() const;
  const QStringList& GetStatementLog() const { return StatementLog; }
  // Adds a line to the statement log (a data step's failed save goes here and to the debug log).
  void AddLogLine(const QString& line);
  // Adds the line of a failed save to the statement log. The creation work of a new database
  // that saw one leaves its data steps due and makes Execute report the failure.
  void AddFailedSave(const QString& line);
  // Logs the statements the operations build without running them, written for `serverType`
  // (stCurrent: the connection's); for checking the texts per server type.
  void SetDryRun(bool dryRun, TServerType serverType = TServerType::stCurrent) {
    dryRun_ = dryRun;
    dryRunServerType_ = serverType;
  }

 protected:
  void RecordLogin();
  void ReadVersionTable();
  void CheckConnectionString();
  // Writes LastConnectionString into the version table, or leaves it due when the column is still
  // too narrow for it (the steps widen it; Execute stores it after them).
  void StoreConnectionString();
  bool Lock();
  void Unlock();
  void IncUpdateNumber(int Count);
  void IncUpdateNumberData(int Count);
  // Runs the statement held in Query; see Execute for the rules of logging and reconnecting.
  int RunStatement(qdl::UpdateQuery& Query, qdl::StatementLog Log, qdl::StatementKind Kind);
  // Runs structure statements in one transaction of their own (or in the one the step runs),
  // logged: all of them or none (the statement hook comes after each, before their commit).
  void RunTogether(const QStringList& Statements);

  // Called when the version table is missing. A database without any table gets every
  // registered final form, the key generator, UserLoginList and the version table stamped one
  // past the last steps, then the registered creation work; the data steps stay due until that
  // work has saved everything. True when it made the database.
  bool CreateNewDatabase();
  // Registered tables the database lacks are created in their final form.
  void CreateMissingTables();

  qdl::UpdateQuery VersionQuery;
  qdl::UpdateQuery DdlQuery;
  QString LastConnectionString;
  QStringList StatementLog;
  QString VersionTableName;
  bool Reconnected = false;
  db::Connection* Connection = nullptr;

 private:
  bool RunLoops();
  // A step's first structure statement runs on a freshly opened connection: reopens it unless
  // the step did so already.
  void ReopenForStep();
  // Firebird: the name and the columns (in key order) of the table's primary key; nothing where
  // it has none, on the other servers and in a dry run.
  std::optional<std::pair<QString, QStringList>> PrimaryKeyOf(const QString& Table);
  // Runs again the registered retried steps below `doneBefore` that are still pending, under the
  // lock (taken here unless `locked`); a failure is logged and tried at the next start.
  void RetryPendingSteps(int doneBefore, bool locked);
  void SaveLog();
  bool TableExists(const QString& table);
  bool TakeOverStaleLock();
  bool AddLockColumns();
  // Whether the server still has the attachment `holder` of the database user `holderUser`; no
  // answer when this attachment cannot see it (another user's, without the rights to see all).
  std::optional<bool> AttachmentAlive(qint64 holder, const QString& holderUser);
  // Opens the attachment the lock names while it is held: the steps reopen the engine's own
  // connection, so its number changes; this one lives exactly as long as the seat (or until
  // Unlock). Null when it cannot be opened: the lock then names no attachment.
  void OpenLockConnection();
  // On Firebird, after a structure step and the missing tables: what the step made is granted to
  // the data sources' reader where the database has one (qdl::readerGrantsDue); a grant this
  // account may not give is logged.
  void GrantToReader();
  // The change in place; true when the server made it.
  bool TryAlterColumnType(const QString& Table, const QString& Column, const QString& Type);
  // The column's position in its table, -1 when it has none; nothing where HasColumn says nothing.
  std::optional<int> ColumnPosition(const QString& Table, const QString& Column);
  // A text column's length in characters; nothing where HasColumn says nothing or it has none.
  std::optional<int> ColumnLength(const QString& Table, const QString& Column);
  std::optional<bool> CatalogHas(const QString& sql, const QStringList& names);
  // For an operation whose work is there already: sets Changed and notes it in the log.
  void SkipDone(const QString& what);
  int RunDirect(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params = {});

  const TSchemaRegistry* schemaRegistry_ = nullptr;
  std::function<void(const QString&)> statementHook_;
  std::map<QString, std::unique_ptr<db::Statement>> catalogQueries_;
  int lockTimeoutMinutes_ = 0;
  bool dryRun_ = false;
  TServerType dryRunServerType_ = TServerType::stCurrent;
  bool hasWorkInProgress_ = false;
  bool hasWorkUser_ = false;
  bool hasWorkSince_ = false;
  // Firebird: the lock also names the holder's attachment and database user. The lock adds the
  // columns before it is first taken (structure step qdl::kLockAttachmentStep finds them there),
  // so that a seat killed in any step of an old database is seen to be gone.
  bool hasWorkAttachment_ = false;
  bool hasWorkAttachmentID_ = false;
  bool hasWorkAttachmentUser_ = false;
  // The attachment the held lock names (lockConnection_'s); 0 when the lock names none (or none
  // is held).
  std::unique_ptr<db::Connection> lockConnection_;
  qint64 lockAttachment_ = 0;
  bool locked_ = false;
  // Why the lock was refused: holder, since when, from when it can be taken over.
  QString lockRefusal_;
  bool creatingDatabase_ = false;
  // The width LastConnectionString had before a step widened it.
  static constexpr int kOldestConnectionStringLength = 200;
  bool connectionStringDue_ = false;
  int failedSaves_ = 0;
  // The failed saves of a new database's creation work, for Execute to report.
  QStringList creationFailures_;
};
