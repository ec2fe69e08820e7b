/*
 * Brings a database to the structure the program expects, one numbered step at a time, and keeps
 * the number of the next due step in a version table inside that database. Execute reads this
 * table, compares it with the last steps a subclass reports, and takes a lock before RunLoops
 * calls the due structure and data steps. The operations a step calls share DdlQuery and Changed,
 * and Changed decides whether the step's number advances. On Firebird they first ask the system
 * tables, so an interrupted step can run again. A Firebird database without tables is built from
 * the registered final scripts instead.
 */
#include "framework/data/uDBStrukturUpdateBase.h"

#include "base/uClock.h"
#include "base/uCommon.h"
#include "base/uDataPaths.h"
#include "base/uDebugLog.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/ReaderAccount.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/sql/uConnectionSetup.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QSysInfo>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// The global INI file can set the lock time-out under this section and key;
// structureLockTimeoutMinutes reads it.
const QString kLockSection = QStringLiteral("DBUpdate");
const QString kLockKey = QStringLiteral("LockTimeoutMinutes");
// Counted from the last renewal of WorkSince, not from the start of the update, because each
// finished step writes that stamp anew.
constexpr int kDefaultLockTimeoutMinutes = 30;

// The key is named so that every database gets the same constraint name.
const QString kUserLoginListDdl = QStringLiteral(
    "create table UserLoginList (LoginUserName varChar(120) not null, LoginComputerName "
    "varChar(32) not null, LoginTime Date, constraint PK_USERLOGINLIST Primary key "
    "(LoginUserName, LoginComputerName))");

// SqlError brings its text as message(); the text of other exceptions is read as UTF-8.
// ReopenForStep builds its message with toStdString, which writes UTF-8, so the umlauts in it
// survive the way back.
QString updateErrorText(const std::exception& error) {
  if (const auto* sqlError = dynamic_cast<const db::SqlError*>(&error)) return sqlError->message();
  return QString::fromUtf8(error.what());
}

// Rolls back a transaction a failing step left running, so that the unlock can commit its own.
void rollbackQuietly(db::Connection& connection) {
  // Called from catch blocks, where a second exception would hide the one being handled, so a
  // failing rollback is swallowed. The two checks let it be called whether or not a transaction
  // was begun or the connection is still open.
  try {
    if (connection.isOpen() && connection.inTransaction()) connection.rollback();
  } catch (const std::exception&) {
  }
}

// A lock time stamp column: SQL Server's TIMESTAMP is a row version, not a time.
QString lockTimeType(TServerType type) {
  return type == TServerType::stSqlServer ? QStringLiteral("DATETIME")
                                          : QStringLiteral("TIMESTAMP");
}

}  // namespace

// Each line ends with a line feed, the last one included. This form is for the log and the
// statement hook; the server gets the lines joined without the trailing one.
QString qdl::UpdateQuery::Text() const {
  QString text;
  for (const QString& line : SQL) text += line + u'\n';
  return text;
}

// Uses the global INI file when it is already open. Otherwise the files are opened only if the
// settings file exists, and closed again afterwards, so the caller finds them in the state it left
// them.
int qdl::structureLockTimeoutMinutes() {
  int minutes = kDefaultLockTimeoutMinutes;
  if (globalIniFile()) {
    minutes = GlobalIniReadInteger(kLockSection, kLockKey, kDefaultLockTimeoutMinutes);
  } else if (!GetSettingIniFileName().isEmpty() && QFileInfo::exists(GetSettingIniFileName()) &&
             OpenIniFiles()) {
    minutes = GlobalIniReadInteger(kLockSection, kLockKey, kDefaultLockTimeoutMinutes);
    CloseIniFiles();
  }
  // Zero or a negative setting would make a lock look abandoned as soon as it is taken, so it
  // counts as not set: 45 gives 45, while 0 and -5 give 30.
  return minutes > 0 ? minutes : kDefaultLockTimeoutMinutes;
}

// The day stands before the month: 5 March 2024, 14:07:09 gives DBUpdate_20240503140709.txt. Names
// from different months therefore do not sort by date.
QString qdl::structureLogFileName(const QDateTime& time) {
  return QStringLiteral("DBUpdate_") + time.toString(QStringLiteral("yyyyddMMhhmmss")) +
         QStringLiteral(".txt");
}

// Without a connection of its own the object uses the one in BaseConfig. That one may be null as
// well, which Execute checks; nothing is opened here.
TDBStrukturUpdateBase::TDBStrukturUpdateBase(db::Connection* connection,
                                             const QString& versionTableName)
    : VersionTableName(versionTableName),
      Connection(connection ? connection : BaseConfig.Connection) {}

TDBStrukturUpdateBase::~TDBStrukturUpdateBase() = default;

// The base class has no steps. Both methods leave Changed as the loops set it, false, and that
// ends the loops in RunLoops after one call.
bool TDBStrukturUpdateBase::UpdateStructure(int) { return true; }
bool TDBStrukturUpdateBase::UpdateData(int) { return true; }
// With -1 as the last step, a counter of 0 already counts as finished (-1 equals 0 - 1), so
// Execute needs no update run for a class that overrides nothing.
int TDBStrukturUpdateBase::GetLastStructureStep() { return -1; }
int TDBStrukturUpdateBase::GetLastDataStep() { return -1; }

// A registry set on the object wins over the program-wide one, so the same engine can run against
// another set of tables and steps.
const TSchemaRegistry* TDBStrukturUpdateBase::SchemaRegistry() const {
  return schemaRegistry_ ? schemaRegistry_ : &qdl::schemaRegistry();
}

// In a dry run a chosen server type wins over the connection, so the statements for one server can
// be logged while connected to another or to none. Without a connection the type is resolved from
// the current setting.
TServerType TDBStrukturUpdateBase::ServerType() const {
  if (dryRun_ && dryRunServerType_ != TServerType::stCurrent) return dryRunServerType_;
  if (!Connection) return qdl::resolveServerType(TServerType::stCurrent);
  return GetServerType(*Connection);
}

void TDBStrukturUpdateBase::AddLogLine(const QString& line) { StatementLog << line; }

// The count lets CreateNewDatabase compare before and after its creation work and leave the data
// steps due when it has risen. The texts are collected only while a database is being created,
// because Execute refuses the start when it finds any of them.
void TDBStrukturUpdateBase::AddFailedSave(const QString& line) {
  StatementLog << line;
  ++failedSaves_;
  if (creatingDatabase_) creationFailures_ << line;
}

// --- Execute ---

bool TDBStrukturUpdateBase::Execute() {
  // Exceptions from reading the version table and from taking the lock go up to the caller. Those
  // raised by the steps are caught further down, shown to the user and turned into false.
  if (!Connection) throw std::runtime_error("TDBStrukturUpdateBase: keine Verbindung");
  if (!Connection->isOpen()) Connection->open();

  // The version table first: only when it is missing can the database be a new one, so a
  // current database pays no look at the system tables.
  creationFailures_.clear();
  ReadVersionTable();
  RecordLogin();
  // Compares against LastConnectionString, which ReadVersionTable has just filled, so it cannot
  // come earlier.
  CheckConnectionString();

  // A new database whose creation work could not save its rows: they are not there, so the
  // start stops and says so; the data steps, left due, bring them at the next start.
  if (!creationFailures_.isEmpty()) {
    SaveLog();
    qdl::messageDlg(
        QStringLiteral("Fehler bei der Neustrukturierung!\n") + creationFailures_.join(u'\n'),
        qdl::MsgDlgType::mtError, qdl::mbOK);
    return false;
  }

  // Both counters name the next step to run, not the last one done: with 93 as the last structure
  // step and 9 as the last data step, a finished database holds 94 and 10.
  if (GetLastStructureStep() == UpdateNumber - 1 && GetLastDataStep() == UpdateNumberData - 1) {
    // The lock is not held here, so the call takes it itself, and only if a step turns out to have
    // work left.
    RetryPendingSteps(UpdateNumber, false);
    SaveLog();  // when the version table or a new database's structure was just made, or a
                // retried step had something to say
    return true;
  }

  // Lock also writes the reason for a refusal into lockRefusal_ when the holder still counts as
  // active. It stays empty when, for example, another seat's write merely got in the way, and the
  // message then has one line.
  if (!Lock()) {
    QString text = QStringLiteral("Die Datenbank wird gerade Neustrukturiert!");
    if (!lockRefusal_.isEmpty()) text += u'\n' + lockRefusal_;
    qdl::messageDlg(text, qdl::MsgDlgType::mtError, qdl::mbOK);
    return false;
  }

  // Another seat may have finished the steps between the reading and the lock.
  try {
    auto select = Connection->prepare(
        QStringLiteral("select UpdateNumber, UpdateNumberData from ") + VersionTableName);
    select->open();
    if (select->next()) {
      UpdateNumber = select->value(0).toInt();
      UpdateNumberData = select->value(1).toInt();
    }
    select->close();
  } catch (const std::exception&) {
    // The Unlock further down is not reached when this exception leaves the method, so the lock
    // has to be released here.
    Unlock();
    throw;
  }

  ShowWaitMessage(QCoreApplication::applicationName(),
                  QStringLiteral("Datenbank wird aktualisiert!"));
  bool result = false;
  // Kept from before the loops because they raise UpdateNumber. RetryPendingSteps must look only
  // at steps that were finished earlier, not at those that have just run.
  const int doneBefore = UpdateNumber;
  {
    qdl::WaitCursor waitCursor;
    try {
      result = RunLoops();
      if (result) RetryPendingSteps(doneBefore, true);
      // The first try in CheckConnectionString found the column too narrow for the name; the steps
      // may have widened it since, so the name is written now.
      if (result && connectionStringDue_) StoreConnectionString();
    } catch (const std::exception& error) {
      // The wait window goes before the error dialog opens. On this path HideWaitMessage is called
      // a second time after the block.
      HideWaitMessage();
      rollbackQuietly(*Connection);
      qdl::messageDlg(
          QStringLiteral("Fehler bei der Neustrukturierung!\n") + updateErrorText(error),
          qdl::MsgDlgType::mtError, qdl::mbOK);
      result = false;
    }
  }
  HideWaitMessage();
  try {
    Unlock();
  } catch (const std::exception& error) {
    // The lock then ages out; the next start takes it over after the time-out.
    qdl::debugLog(QStringLiteral("Fehler bei Neustrukturierung"), updateErrorText(error));
    StatementLog << QStringLiteral("Exception: ") + updateErrorText(error);
  }
  // Comes after Unlock because a failing unlock adds its own line to the statement log.
  SaveLog();
  return result;
}

// Runs registered steps again that the counter has passed but whose own check says that work is
// left. Steps from doneBefore on belong to the loops: with doneBefore 40, steps 12 and 39 are
// looked at, step 40 is not. An exception is rolled back and logged, and the next step gets its
// turn. The parameter locked tells that the caller already holds the lock.
void TDBStrukturUpdateBase::RetryPendingSteps(int doneBefore, bool locked) {
  const TSchemaRegistry* registry = SchemaRegistry();
  bool taken = false;
  for (const auto& [number, pending] : registry->RetriedStructureSteps()) {
    const qdl::SchemaStepWork* work = registry->FindStructureStep(number);
    if (number >= doneBefore || !work) continue;
    try {
      // Asked before the lock is taken, so a start with nothing left over does not write to the
      // version table.
      if (!pending(*this)) continue;
      if (!locked && !taken) {
        // Another seat updating: the next start tries again.
        if (!Lock()) return;
        // One lock serves all further pending steps of this call and is released once after the
        // loop.
        taken = true;
      }
      (*work)(*this);
    } catch (const std::exception& error) {
      rollbackQuietly(*Connection);
      const QString line =
          QStringLiteral("(Vs: %1) nicht nachgeholt: ").arg(number) + updateErrorText(error);
      StatementLog << line;
      qdl::debugLog(QStringLiteral("DBUpdate"), line);
    }
  }
  // Only a lock taken in this method is released here; the caller's lock stays with the caller.
  if (!taken) return;
  try {
    Unlock();
  } catch (const std::exception& error) {
    // The lock then ages out, as after a failed update.
    qdl::debugLog(QStringLiteral("Fehler bei Neustrukturierung"), updateErrorText(error));
  }
}

// Calls steps until one returns false or leaves Changed false; there is no upper bound besides
// that. Because a number advances only after its step reported work done, a step that stopped is
// called again with the same number at the next start.
bool TDBStrukturUpdateBase::RunLoops() {
  // A step that returns false while Changed is set would otherwise be called again for ever.
  bool stepResult = true;
  do {
    // Lets the first structure statement of the coming step reopen the connection once; see
    // ReopenForStep.
    Reconnected = false;
    Changed = false;
    stepResult = UpdateStructure(UpdateNumber);
    if (stepResult && Changed) {
      // Tables the step has made get their reader rights before the step counts as done. Failed
      // grants are only logged, so they do not hold back the counter.
      GrantToReader();
      IncUpdateNumber(1);
    }
  } while (stepResult && Changed);

  // The data steps are written for the final structure: while a structure step is due (one of
  // its operations failed and was reported), they wait for it.
  if (UpdateNumber <= GetLastStructureStep()) return true;

  bool result = true;
  do {
    Reconnected = false;
    Changed = false;
    // A data step that returns false makes Execute return false. A structure step that does so
    // only ends its own loop.
    result = UpdateData(UpdateNumberData);
    if (result && Changed) IncUpdateNumberData(1);
  } while (result && Changed);

  // Only a database that reached the final structure: on an older one a later step still makes
  // the table and would fail on finding it.
  if (UpdateNumber > GetLastStructureStep()) {
    CreateMissingTables();
    // Needed once more because the tables CreateMissingTables has just made belong to no step, so
    // the grants in the structure loop did not reach them.
    GrantToReader();
  }
  return result;
}

// --- Version table, login and lock ---

int TDBStrukturUpdateBase::RunDirect(const QString& sql,
                                     const std::vector<std::pair<QString, QVariant>>& params) {
  // Runs one statement without a line in the statement log and returns the number of affected
  // rows. It joins a transaction that is already running and leaves the commit to whoever began
  // it; only a transaction begun here is committed or rolled back here.
  const bool started = !Connection->inTransaction();
  if (started) Connection->startTransaction(InitTransactionDesc());
  try {
    auto statement = Connection->prepare(sql);
    for (const auto& [name, value] : params) statement->setParam(name, value);
    const int rows = statement->execute();
    if (started) Connection->commit();
    return rows;
  } catch (...) {
    if (started) rollbackQuietly(*Connection);
    throw;
  }
}

void TDBStrukturUpdateBase::RecordLogin() {
  // Cut to the widths of the UserLoginList columns, 120 and 32 characters. The update compares the
  // same cut values, so a long name finds its row again at the next start.
  QString user = GetWindowsUserName().left(120);
  QString computer = QSysInfo::machineHostName().left(32);
  const std::vector<std::pair<QString, QVariant>> params{
      {QStringLiteral("LoginTime"), qdl::currentDateTime()},
      {QStringLiteral("LoginUserName"), user},
      {QStringLiteral("LoginComputerName"), computer}};
  try {
    int rows = 0;
    try {
      rows = RunDirect(QStringLiteral("Update UserLoginList set LoginTime = :LoginTime where "
                                      "LoginUserName = :LoginUserName and LoginComputerName = "
                                      ":LoginComputerName"),
                       params);
    } catch (const db::SqlError&) {
      // A failing update is taken as a missing table. If it had another cause, this create
      // statement fails as well and the outer catch drops the login record.
      RunDirect(kUserLoginListDdl);
    }
    // No row was changed either because this user has not logged in from this computer yet or
    // because the table has just been created. Both cases need the insert.
    if (rows == 0) {
      RunDirect(QStringLiteral("Insert Into UserLoginList (LoginUserName, LoginComputerName, "
                               "LoginTime) values  (:LoginUserName, :LoginComputerName, "
                               ":LoginTime)"),
                params);
    }
  } catch (const std::exception&) {
    // The login list is for the support request only; it never stops a start.
  }
}

// Reads the counters and notes which lock columns exist, then repairs the table itself: it is
// created if missing, gets its one row if empty and gains the columns it lacks. Selecting all
// columns and looking them up by name makes the reading work on a table of any age. When the table
// is missing, a whole new database may be built first; that work calls this method again while
// creatingDatabase_ is set, which stops a further round.
void TDBStrukturUpdateBase::ReadVersionTable() {
  LastConnectionString.clear();
  UpdateNumber = 0;
  UpdateNumberData = 0;
  hasWorkInProgress_ = hasWorkUser_ = hasWorkSince_ = hasWorkAttachment_ = false;
  hasWorkAttachmentID_ = hasWorkAttachmentUser_ = false;
  const bool interBase = ServerType() == TServerType::stInterBase;

  bool opened = false;
  bool hasRow = false;
  bool hasConnectionString = false;
  bool hasNumberData = false;
  try {
    auto select = Connection->prepare(QStringLiteral("Select * from ") + VersionTableName);
    select->open();
    opened = true;
    hasConnectionString = select->fieldIndex(QStringLiteral("LastConnectionString")) >= 0;
    hasNumberData = select->fieldIndex(QStringLiteral("UpdateNumberData")) >= 0;
    // The lock columns are known from the table's own column list, so the lock never has to
    // learn of a missing column from a failing statement.
    hasWorkInProgress_ = select->fieldIndex(QStringLiteral("WorkInProgress")) >= 0;
    hasWorkUser_ = select->fieldIndex(QStringLiteral("WorkUser")) >= 0;
    hasWorkSince_ = select->fieldIndex(QStringLiteral("WorkSince")) >= 0;
    hasWorkAttachmentID_ = select->fieldIndex(QStringLiteral("WorkAttachment")) >= 0;
    hasWorkAttachmentUser_ = select->fieldIndex(QStringLiteral("WorkAttachmentUser")) >= 0;
    hasWorkAttachment_ = interBase && hasWorkAttachmentID_ && hasWorkAttachmentUser_;
    if (select->next()) {
      hasRow = true;
      UpdateNumber = select->value(QStringLiteral("UpdateNumber")).toInt();
      if (interBase && hasConnectionString)
        LastConnectionString = select->value(QStringLiteral("LastConnectionString")).toString();
      if (hasNumberData)
        UpdateNumberData = select->value(QStringLiteral("UpdateNumberData")).toInt();
    }
    select->close();
  } catch (const db::SqlError&) {
    // An error before the cursor opened is read as a missing table. After that the table is known
    // to exist, so the error is a real failure and goes up.
    if (opened) throw;
  }
  if (!opened && !creatingDatabase_ && CreateNewDatabase()) {
    // The table now exists and carries the stamped numbers, so this second reading takes the
    // normal path and fills the counters from them.
    ReadVersionTable();
    return;
  }

  // The counter was set to 0 at the top of the method and stays so, which makes the data steps
  // start from the first one.
  if (opened && !hasNumberData) {
    VersionQuery.Clear();
    VersionQuery.SQL << QStringLiteral("Alter Table ") + VersionTableName
                     << QStringLiteral("add UpdateNumberData ") +
                            MapType(QStringLiteral("Integer"));
    try {
      RunStatement(VersionQuery, qdl::StatementLog::Logged, qdl::StatementKind::Plain);
    } catch (const db::SqlError&) {
      // Another seat starting at the same moment may have added it first.
      bool there = true;
      try {
        auto select = Connection->prepare(QStringLiteral("select UpdateNumberData from ") +
                                          VersionTableName + QStringLiteral(" where 1 = 0"));
        // The condition 1 = 0 lets no row through; the query only tests whether the server knows
        // the column.
        select->open();
        select->close();
      } catch (const db::SqlError&) {
        there = false;
      }
      if (!there) throw;
    }
  }
  if (!opened) {
    // The lock columns are part of the new table, so AddLockColumns has nothing left to add to it.
    VersionQuery.Clear();
    VersionQuery.SQL << QStringLiteral("Create Table ") + VersionTableName
                     << QStringLiteral("( UpdateNumber ") + MapType(QStringLiteral("Integer"))
                     << QStringLiteral(", UpdateNumberData ") + MapType(QStringLiteral("Integer"))
                     << QStringLiteral(", Lastmodification ") + MapType(QStringLiteral("Date"))
                     << QStringLiteral(", WorkInProgress ") + MapType(QStringLiteral("SmallInt"))
                     << QStringLiteral(", WorkUser ") + MapType(QStringLiteral("varchar(200)"))
                     << QStringLiteral(", WorkSince ") + lockTimeType(ServerType());
    if (interBase)
      VersionQuery.SQL << QStringLiteral(", WorkAttachment BigInt")
                       << QStringLiteral(", WorkAttachmentUser varchar(63)");
    VersionQuery.SQL << QStringLiteral(")");
    RunStatement(VersionQuery, qdl::StatementLog::Logged, qdl::StatementKind::Plain);
    // The reading above found no table and left these flags false, so they are set to match the
    // table just created.
    hasWorkInProgress_ = hasWorkUser_ = hasWorkSince_ = true;
    hasWorkAttachment_ = hasWorkAttachmentID_ = hasWorkAttachmentUser_ = interBase;
  }
  // Later writes to this table are updates, which would change nothing without a row.
  // WorkInProgress is not named in the insert and stays null, and Lock accepts null as free.
  if (!hasRow) {
    VersionQuery.Clear();
    VersionQuery.SQL << QStringLiteral("insert into ") + VersionTableName +
                            QStringLiteral(
                                " (UpdateNumber, UpdateNumberData, Lastmodification) "
                                "values (0, 0, null)");
    RunStatement(VersionQuery, qdl::StatementLog::Logged, qdl::StatementKind::Plain);
  }
  // Only Firebird databases keep the name; CheckConnectionString returns at once for the other
  // servers.
  if (interBase && !hasConnectionString) {
    VersionQuery.Clear();
    VersionQuery.SQL << QStringLiteral("Alter Table ") + VersionTableName +
                            QStringLiteral(" Add LastConnectionString ") +
                            MapType(
                                QStringLiteral("VarChar(%1)").arg(qdl::kConnectionStringLength));
    try {
      RunStatement(VersionQuery, qdl::StatementLog::Logged, qdl::StatementKind::Plain);
    } catch (const db::SqlError&) {
    }
  }
}

// An empty stored name means there is nothing to compare with, so the current one is stored
// without a warning. The texts are compared exactly: the same file opened under another spelling,
// even one differing only in case, counts as a move.
void TDBStrukturUpdateBase::CheckConnectionString() {
  if (ServerType() != TServerType::stInterBase) return;
  const QString current = Connection->params().database;
  if (current.isEmpty() || current == LastConnectionString) return;
  if (!LastConnectionString.isEmpty()) {
    // The stored name changes with this start, so the warning comes once per move.
    qdl::messageDlg(
        QStringLiteral("Das System hat unterschiedliche \"ConnectionStrings\" festgestellt: Die "
                       "Datenbank wurde zuletzt als \"%1\" geöffnet, jetzt als \"%2\".\n\nWurde "
                       "die Datenbank absichtlich verschoben oder kopiert, ist nichts weiter zu "
                       "tun. Andernfalls prüfen Sie, ob alle Arbeitsplätze die Datenbank unter "
                       "demselben Namen öffnen (Datenbankliste in Setting.Ini oder der "
                       "Installations-INI), und wenden Sie sich an den Systemadministrator.")
            .arg(LastConnectionString, current),
        qdl::MsgDlgType::mtWarning, qdl::mbOK);
  }
  // StoreConnectionString takes the name from this member, also when Execute calls it again after
  // the steps.
  LastConnectionString = current;
  StoreConnectionString();
}

void TDBStrukturUpdateBase::StoreConnectionString() {
  connectionStringDue_ = false;
  const QString& current = LastConnectionString;
  // The column of an older database is narrower than a deep path or network name may be: the
  // name is never cut, it is stored once a structure step has widened the column.
  if (current.size() > kOldestConnectionStringLength) {
    // Shorter names skip this question. A name of 300 characters against a width of 255 is put off
    // by connectionStringDue_; when the width is unknown, the update is simply tried.
    const std::optional<int> width =
        ColumnLength(VersionTableName, QStringLiteral("LastConnectionString"));
    if (width && *width < current.size()) {
      connectionStringDue_ = true;
      return;
    }
  }
  try {
    RunDirect(QStringLiteral("Update ") + VersionTableName +
                  QStringLiteral(" set LastConnectionString = :ConnectionString"),
              {{QStringLiteral("ConnectionString"), current}});
  } catch (const db::SqlError& error) {
    // Seats starting together all write the row: the one that meets another's write leaves it.
    if (!error.isConflict()) throw;
    qdl::debugLog(QStringLiteral("Neustrukturierung"), error.message());
  }
}

// Each flag is set right after its column has been added, so a call that follows a failure halfway
// adds only what is still missing.
bool TDBStrukturUpdateBase::AddLockColumns() {
  const auto addColumn = [this](const QString& column, const QString& type) {
    DdlQuery.Clear();
    DdlQuery.SQL << QStringLiteral("ALTER TABLE ") + VersionTableName + QStringLiteral(" ADD ") +
                        column + u' ' + type;
    RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Structure);
  };
  // Seats starting together on a table without these columns race to add them; the seat whose
  // statement fails (the column came meanwhile, the table is in use) has not got the lock.
  try {
    if (!hasWorkInProgress_) addColumn(QStringLiteral("WorkInProgress"), QStringLiteral("Integer"));
    hasWorkInProgress_ = true;
    if (!hasWorkUser_) addColumn(QStringLiteral("WorkUser"), QStringLiteral("varchar(200)"));
    hasWorkUser_ = true;
    if (!hasWorkSince_) addColumn(QStringLiteral("WorkSince"), lockTimeType(ServerType()));
    hasWorkSince_ = true;
    // The holder's attachment before any step: on an old database the step that used to add it
    // came late, and a seat killed in a step before it shut everyone out until the lock aged.
    if (ServerType() == TServerType::stInterBase) {
      if (!hasWorkAttachmentID_) addColumn(QStringLiteral("WorkAttachment"), QStringLiteral("BigInt"));
      hasWorkAttachmentID_ = true;
      if (!hasWorkAttachmentUser_)
        addColumn(QStringLiteral("WorkAttachmentUser"), QStringLiteral("varchar(63)"));
      hasWorkAttachmentUser_ = true;
      // Set only when both columns exist, because the number and the user are written and read
      // together.
      hasWorkAttachment_ = true;
    }
  } catch (const db::SqlError& error) {
    qdl::debugLog(QStringLiteral("Neustrukturierung"),
                  QStringLiteral("Sperrspalte nicht angelegt: ") + error.message());
    return false;
  }
  return true;
}

// Takes the lock with one update whose condition matches only a free row. Testing and marking are
// thus a single statement, and of two seats only one changes the row. If no row was changed,
// TakeOverStaleLock decides whether the holder still counts. SQL errors other than conflicts go up
// to the caller.
bool TDBStrukturUpdateBase::Lock() {
  if (!AddLockColumns()) return false;
  // One attempt that never waits: a row another seat holds or changes means "not obtained".
  db::TransactionOptions noWait = InitTransactionDesc();
  noWait.wait = false;
  const auto attempt = [&](const QString& sql,
                           const std::vector<std::pair<QString, QVariant>>& params) {
    Connection->startTransaction(noWait);
    try {
      auto update = Connection->prepare(sql);
      for (const auto& [name, value] : params) update->setParam(name, value);
      const int rows = update->execute();
      Connection->commit();
      // Zero rows means the row is already marked as held, not that something failed.
      return rows > 0;
    } catch (const db::SqlError& error) {
      rollbackQuietly(*Connection);
      if (error.isConflict()) return false;
      throw;
    }
  };
  lockRefusal_.clear();
  // Must come before the update, because the attachment number obtained here is written together
  // with the lock.
  OpenLockConnection();
  // The holder's attachment goes with the lock: a seat that was killed is seen to be gone.
  std::vector<std::pair<QString, QVariant>> params{
      {QStringLiteral("WorkInProgress"), 1}, {QStringLiteral("WorkUser"), GetWindowsUserName()}};
  QString attachment;
  if (lockAttachment_ != 0) {
    // The database user is stored next to the number because AttachmentAlive needs it to judge
    // whether the asking seat could see that attachment at all.
    attachment =
        QStringLiteral(", WorkAttachment = :Attachment, WorkAttachmentUser = CURRENT_USER");
    params.emplace_back(QStringLiteral("Attachment"), lockAttachment_);
  }
  locked_ =
      attempt(QStringLiteral("Update ") + VersionTableName +
                  QStringLiteral(" set WorkInProgress = :WorkInProgress, WorkUser = :WorkUser, "
                                 "WorkSince = CURRENT_TIMESTAMP") +
                  attachment +
                  QStringLiteral(" where WorkInProgress = 0 or WorkInProgress is null"),
              params) ||
      TakeOverStaleLock();
  if (!locked_) {
    // The version table does not name this attachment, so nobody looks for it and the extra
    // connection can go.
    lockConnection_.reset();
    lockAttachment_ = 0;
  }
  return locked_;
}

// Opens a second connection that stays open as long as the lock is held. The working connection
// cannot serve as the sign of life, because ReopenForStep closes and opens it and it then gets
// another attachment number. When the process dies, the server drops this attachment, and the next
// seat can notice that.
void TDBStrukturUpdateBase::OpenLockConnection() {
  lockConnection_.reset();
  lockAttachment_ = 0;
  if (!hasWorkAttachment_) return;
  try {
    auto connection = db::createConnection(Connection->params());
    connection->open();
    auto select =
        connection->prepare(QStringLiteral("select CURRENT_CONNECTION from RDB$DATABASE"));
    select->open();
    if (select->next()) lockAttachment_ = select->value(0).toLongLong();
    select->close();
    // Ends the transaction of the query, so the connection sits idle without an open one while the
    // steps run.
    if (connection->inTransaction()) connection->commit();
    // Kept only after everything has worked. On an exception the local object closes by itself,
    // and the lock is taken without an attachment number.
    lockConnection_ = std::move(connection);
  } catch (const std::exception& error) {
    // The lock works without it; only a killed holder is then waited out.
    lockAttachment_ = 0;
    qdl::debugLog(
        QStringLiteral("Neustrukturierung"),
        QStringLiteral("Verbindung der Sperre nicht geöffnet: ") + updateErrorText(error));
  }
}

// Gives three answers: true when the attachment is listed, false when it is missing although this
// user could have seen it, and nothing when its absence proves nothing. Example: attachment 57
// belongs to USER1, and USER2 asks without special rights; the count is 0 and the second column is
// 0, so there is no answer.
std::optional<bool> TDBStrukturUpdateBase::AttachmentAlive(qint64 holder,
                                                           const QString& holderUser) {
  // Without the rights of the owner, SYSDBA or RDB$ADMIN, the monitoring tables show only the
  // attachments of the own user: another user's missing attachment proves nothing. They are a
  // snapshot per transaction, so the look gets a transaction of its own.
  Connection->startTransaction(InitTransactionDesc());
  try {
    auto select = Connection->prepare(QStringLiteral(
        "select (select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :Holder), "
        "case when CURRENT_USER = :HolderUser or CURRENT_USER = 'SYSDBA' or CURRENT_ROLE = "
        "'RDB$ADMIN' or CURRENT_USER = (select MON$OWNER from MON$DATABASE) then 1 else 0 end "
        "from RDB$DATABASE"));
    select->setParam(QStringLiteral("Holder"), holder);
    select->setParam(QStringLiteral("HolderUser"), holderUser);
    select->open();
    std::optional<bool> alive;
    if (select->next()) {
      const bool found = select->value(0).toInt() > 0;
      const bool seesAll = select->value(1).toInt() == 1;
      // A listed attachment is proof enough whatever the rights are; only a missing one needs the
      // second column.
      if (found || seesAll) alive = found;
    }
    select->close();
    Connection->commit();
    return alive;
  } catch (...) {
    rollbackQuietly(*Connection);
    throw;
  }
}

// Reads who holds the lock and since when, decides whether the holder has given it up, and then
// takes it with a conditional update. Returns false when the holder still counts as active, when
// the lock was released meanwhile or when another seat was quicker; only the first case fills
// lockRefusal_.
bool TDBStrukturUpdateBase::TakeOverStaleLock() {
  QString holder;
  QVariant since;
  QDateTime serverNow;
  QVariant holderAttachment;
  QString holderUser;
  {
    auto select = Connection->prepare(
        QStringLiteral("select WorkUser, WorkSince, CURRENT_TIMESTAMP as ServerNow") +
        (hasWorkAttachment_ ? QStringLiteral(", WorkAttachment, WorkAttachmentUser") : QString()) +
        QStringLiteral(" from ") + VersionTableName + QStringLiteral(" where WorkInProgress = 1"));
    select->open();
    if (!select->next()) {
      select->close();
      return false;  // released meanwhile: the other seat ran the update
    }
    holder = select->value(0).toString();
    since = select->value(1);
    // The server wrote WorkSince from its own clock, so it is compared with that clock too. A seat
    // whose clock is wrong then neither takes a lock too early nor waits too long.
    serverNow = select->value(2).toDateTime();
    if (hasWorkAttachment_) {
      holderAttachment = select->value(3);
      holderUser = select->value(4).toString();
    }
    select->close();
  }
  // A time-out set on the object wins over the INI setting; zero or less means none was set.
  const int minutes =
      lockTimeoutMinutes_ > 0 ? lockTimeoutMinutes_ : qdl::structureLockTimeoutMinutes();
  // A holder whose attachment the server no longer has was killed or lost its connection.
  const bool holderKnown = !db::isNullValue(holderAttachment);
  // No answer from AttachmentAlive counts as alive, so the lock then has to wait for its time-out.
  // A lock without a stored attachment is judged by its time stamp alone.
  const bool holderGone =
      holderKnown &&
      !AttachmentAlive(holderAttachment.toLongLong(), holderUser.trimmed()).value_or(true);
  // A lock without a time stamp was left by a program that never renewed it.
  const bool stale = holderGone || db::isNullValue(since) ||
                     since.toDateTime().addSecs(qint64(minutes) * 60) < serverNow;
  // With 30 minutes and a stamp of 10:00:00 the lock still holds at exactly 10:30:00 and is stale
  // just after it. A missing stamp already counts as stale, so the message below has a time to
  // show.
  if (!stale) {
    const QString format = QStringLiteral("dd.MM.yyyy hh:mm");
    lockRefusal_ = QStringLiteral(
                       "Die Neustrukturierung läuft an einem anderen Arbeitsplatz (%1) seit %2. "
                       "Wenn sie bis %3 nicht weiterkommt, übernimmt ein neuer Start die Sperre.")
                       .arg(holder.isEmpty() ? QStringLiteral("unbekannt") : holder,
                            since.toDateTime().toString(format),
                            since.toDateTime().addSecs(qint64(minutes) * 60).toString(format));
    return false;
  }

  db::TransactionOptions noWait = InitTransactionDesc();
  noWait.wait = false;
  Connection->startTransaction(noWait);
  int rows = 0;
  try {
    // Conditional on the stamp read, so that of two seats taking over only one succeeds.
    QString sql = QStringLiteral("Update ") + VersionTableName +
                  QStringLiteral(
                      " set WorkInProgress = 1, WorkUser = :WorkUser, WorkSince = "
                      "CURRENT_TIMESTAMP");
    if (hasWorkAttachment_)
      sql += QStringLiteral(", WorkAttachment = :Attachment, WorkAttachmentUser = CURRENT_USER");
    sql += QStringLiteral(" where WorkInProgress = 1 and ");
    sql += db::isNullValue(since) ? QStringLiteral("WorkSince is null")
                                  : QStringLiteral("WorkSince = :OldSince");
    // The holder was judged by this attachment. If another seat has taken the lock since then, the
    // number differs and the update finds no row.
    if (holderKnown) sql += QStringLiteral(" and WorkAttachment = :OldAttachment");
    auto update = Connection->prepare(sql);
    update->setParam(QStringLiteral("WorkUser"), GetWindowsUserName());
    // Without an attachment of its own this seat writes null. Leaving the old number would keep
    // the vanished holder's attachment in the row, and the next seat would see the fresh lock as
    // abandoned.
    if (hasWorkAttachment_)
      update->setParam(QStringLiteral("Attachment"), lockAttachment_ != 0
                                                         ? QVariant(lockAttachment_)
                                                         : QVariant(QMetaType::fromType<qint64>()));
    if (!db::isNullValue(since)) update->setParam(QStringLiteral("OldSince"), since);
    if (holderKnown) update->setParam(QStringLiteral("OldAttachment"), holderAttachment);
    rows = update->execute();
    Connection->commit();
  } catch (const db::SqlError& error) {
    rollbackQuietly(*Connection);
    if (error.isConflict()) return false;
    throw;
  }
  // The stamp or the attachment has changed since the reading: the holder finished another step,
  // or a second seat took over first.
  if (rows == 0) return false;
  const QString sinceText = db::isNullValue(since) ? QStringLiteral("unbekannt")
                                                   : since.toDateTime().toString(Qt::ISODate);
  const QString line = holderGone
                           ? QStringLiteral(
                                 "Sperre von %1 (seit %2) übernommen: seine Verbindung %3 zur "
                                 "Datenbank besteht nicht mehr")
                                 .arg(holder, sinceText)
                                 .arg(holderAttachment.toLongLong())
                           : QStringLiteral("Sperre von %1 (seit %2) nach %3 Minuten übernommen")
                                 .arg(holder, sinceText)
                                 .arg(minutes);
  StatementLog << line;
  qdl::debugLog(QStringLiteral("Neustrukturierung"), line);
  return true;
}

// Does nothing unless the lock is held, so an extra call causes no write. If the update fails, the
// exception goes up and locked_ stays set, since the row still shows the lock.
void TDBStrukturUpdateBase::Unlock() {
  if (!locked_) return;
  // A lock another seat took over is no longer this one's to release.
  if (lockAttachment_ != 0)
    RunDirect(QStringLiteral("Update ") + VersionTableName +
                  QStringLiteral(" set WorkInProgress = :WorkInProgress where WorkAttachment = "
                                 ":Mine"),
              {{QStringLiteral("WorkInProgress"), 0}, {QStringLiteral("Mine"), lockAttachment_}});
  else
    RunDirect(QStringLiteral("Update ") + VersionTableName +
                  QStringLiteral(" set WorkInProgress = :WorkInProgress"),
              {{QStringLiteral("WorkInProgress"), 0}});
  locked_ = false;
  lockAttachment_ = 0;
  // Closed only after the row has been released. In the reverse order another seat could find the
  // attachment gone while the row still shows a running update.
  lockConnection_.reset();
}

void TDBStrukturUpdateBase::IncUpdateNumber(int Count) {
  // The lock's time stamp is renewed with every finished step, so a long update never looks
  // abandoned to another seat.
  DdlQuery.Clear();
  DdlQuery.SQL << QStringLiteral("Update ") + VersionTableName +
                      QStringLiteral(
                          " set UpdateNumber = :Number, Lastmodification = :Mdate, "
                          "WorkSince = CURRENT_TIMESTAMP");
  DdlQuery.SetParam(QStringLiteral("Number"), UpdateNumber + Count);
  DdlQuery.SetParam(QStringLiteral("Mdate"), qdl::currentDateTime().date());
  RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Plain);
  // Raised only after the update has succeeded; if it throws, the step stays due both here and in
  // the table. A dry run writes nothing but still advances the member, so the logged statements
  // carry the number of their step.
  UpdateNumber += Count;
}

// Advances the data counter in the same way and renews the lock's stamp as well. Log lines written
// during data steps still show the structure number, because RunStatement puts UpdateNumber in
// front.
void TDBStrukturUpdateBase::IncUpdateNumberData(int Count) {
  DdlQuery.Clear();
  DdlQuery.SQL << QStringLiteral("Update ") + VersionTableName +
                      QStringLiteral(
                          " set UpdateNumberData = :Number, Lastmodification = :Mdate, "
                          "WorkSince = CURRENT_TIMESTAMP");
  DdlQuery.SetParam(QStringLiteral("Number"), UpdateNumberData + Count);
  DdlQuery.SetParam(QStringLiteral("Mdate"), qdl::currentDateTime().date());
  RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Plain);
  UpdateNumberData += Count;
}

// Runs the query in its own transaction, or joins one that is already running and leaves the
// commit to its owner. The text is logged before it is run, so a refused statement stands in the
// log followed by its exception. Returns the affected rows, or 0 in a dry run.
int TDBStrukturUpdateBase::RunStatement(qdl::UpdateQuery& Query, qdl::StatementLog Log,
                                        qdl::StatementKind Kind) {
  if (dryRun_) {
    if (Log == qdl::StatementLog::Logged)
      StatementLog << QStringLiteral("(Vs: %1) ").arg(UpdateNumber) + Query.Text();
    return 0;
  }
  // Closing the connection inside a running transaction would lose its uncommitted work, so no
  // reopening happens there. RunTogether therefore reopens before it begins its transaction.
  if (Kind == qdl::StatementKind::Structure && !Connection->inTransaction()) ReopenForStep();
  const bool started = !Connection->inTransaction();
  if (started) Connection->startTransaction(InitTransactionDesc());
  if (Log == qdl::StatementLog::Logged)
    StatementLog << QStringLiteral("(Vs: %1) ").arg(UpdateNumber) + Query.Text();
  int rows = 0;
  try {
    auto statement = Connection->prepare(Query.SQL.join(u'\n'));
    for (const auto& [name, value] : Query.Params) statement->setParam(name, value);
    rows = statement->execute();
    if (started) Connection->commit();
  } catch (const db::SqlError& error) {
    // Written for every failure, even when the statement itself was not to be logged.
    StatementLog << QStringLiteral("Exception: ") + error.message();
    if (started) rollbackQuietly(*Connection);
    throw;
  }
  // The hook sees only structure statements that have succeeded, since a failure has already left
  // the method.
  if (statementHook_ && Kind == qdl::StatementKind::Structure) statementHook_(Query.Text());
  return rows;
}

void TDBStrukturUpdateBase::ReopenForStep() {
  // The first structure statement of a step runs on a freshly opened connection.
  if (Reconnected) return;
  Reconnected = true;
  Connection->close();
  // Raised as runtime_error and not as SqlError, because AddColumn, ExecuteSQL and
  // TryAlterColumnType catch SqlError as the refusal of one statement. A database that cannot be
  // opened must get past them and end the whole step.
  try {
    Connection->open();
  } catch (const db::SqlError& error) {
    // Database and user, never the password.
    throw std::runtime_error(
        QStringLiteral("Die Datenbank %1 konnte für den Benutzer %2 nicht geöffnet werden: %3")
            .arg(Connection->params().database, Connection->params().user, error.message())
            .toStdString());
  }
  // Session settings are lost with the old connection, so they have to be made again on the new
  // one.
  PrepareSession(*Connection);
}

// Runs the statements in one transaction, so either all of them take effect or none. Each
// RunStatement finds the transaction running and leaves commit and rollback to this method.
void TDBStrukturUpdateBase::RunTogether(const QStringList& Statements) {
  const auto run = [&](const QString& statement) {
    DdlQuery.Clear();
    DdlQuery.SQL << statement;
    RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Structure);
  };
  // A dry run only logs the statements, so no connection is opened and no transaction is begun.
  if (dryRun_) {
    for (const QString& statement : Statements) run(statement);
    return;
  }
  // Inside a transaction the step runs itself, the statements join it.
  const bool started = !Connection->inTransaction();
  if (started) {
    ReopenForStep();
    Connection->startTransaction(InitTransactionDesc());
  }
  try {
    for (const QString& statement : Statements) run(statement);
    if (started) Connection->commit();
  } catch (...) {
    if (started) rollbackQuietly(*Connection);
    throw;
  }
}

// Returns the name of the primary key and its columns in key order, built from one row per column.
// Nothing means that the table has no such key or that the catalogue cannot be asked. The order
// matters because RenameColumn makes the key again from this list.
std::optional<std::pair<QString, QStringList>> TDBStrukturUpdateBase::PrimaryKeyOf(
    const QString& Table) {
  if (dryRun_ || ServerType() != TServerType::stInterBase) return std::nullopt;
  auto select = Connection->prepare(QStringLiteral(
      "select trim(c.RDB$CONSTRAINT_NAME), trim(s.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS "
      "c join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME where "
      "c.RDB$RELATION_NAME = :N0 and c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' order by "
      "s.RDB$FIELD_POSITION"));
  // Firebird stores unquoted names in upper case, so the name is brought to that form before it is
  // compared.
  select->setParam(QStringLiteral("N0"), Table.trimmed().toUpper());
  select->open();
  std::optional<std::pair<QString, QStringList>> key;
  while (select->next()) {
    if (!key) key.emplace(select->value(0).toString(), QStringList());
    key->second << select->value(1).toString();
  }
  select->close();
  return key;
}

// Writes a file only when something was logged, so an uneventful start leaves none. A folder that
// cannot be made or a file that cannot be opened does not stop the start.
void TDBStrukturUpdateBase::SaveLog() {
  if (StatementLog.isEmpty()) return;
  const QString folder = QDir(qdl::dataFolder()).filePath(QStringLiteral("DBUpdates"));
  if (!QDir().mkpath(folder)) return;
  QFile file(QDir(folder).filePath(qdl::structureLogFileName(qdl::currentDateTime())));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
    qdl::debugLog(QStringLiteral("Neustrukturierung"),
                  QStringLiteral("Protokoll nicht gespeichert: ") + file.fileName());
    return;
  }
  for (const QString& line : StatementLog) file.write((line + u'\n').toUtf8());
}

// --- New databases and registered tables ---

// The other servers: a table exists when a select on it can be prepared.
bool TDBStrukturUpdateBase::TableExists(const QString& table) {
  try {
    auto select = Connection->prepare(QStringLiteral("select * from ") + table +
                                      QStringLiteral(" where 1 = 0"));
    select->open();
    select->close();
    return true;
  } catch (const db::SqlError&) {
    // Any SQL error is read as a missing table. If the cause was another one, the create statement
    // that follows in CreateMissingTables fails and brings it up.
    return false;
  }
}

// Builds the final structure directly from the registered scripts instead of running the steps.
// Returns false on other servers or when a user table exists; ReadVersionTable then makes only the
// version table, and the steps run from number 0.
bool TDBStrukturUpdateBase::CreateNewDatabase() {
  // Only Firebird tells cheaply and exactly whether a database holds no table at all.
  if (ServerType() != TServerType::stInterBase) return false;
  {
    auto select = Connection->prepare(QStringLiteral(
        "select first 1 1 from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
    select->open();
    const bool anyTable = select->next();
    select->close();
    if (anyTable) return false;
  }
  // Keeps the ReadVersionTable call below from starting another creation, and makes AddFailedSave
  // collect the texts that Execute shows.
  creatingDatabase_ = true;
  const TSchemaRegistry* registry = SchemaRegistry();
  for (const QString& script : registry->FinalScripts()) {
    // A script may hold several statements; each is prepared on its own and, outside a running
    // transaction, committed on its own. The order of the scripts is the registry's.
    for (const QString& statement : qdl::splitSqlScript(script)) {
      DdlQuery.Clear();
      DdlQuery.SQL << statement;
      RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Plain);
    }
  }
  DdlQuery.Clear();
  DdlQuery.SQL << QStringLiteral("create sequence G_COMMON_ID");
  RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Plain);
  // RecordLogin runs right after the creation and updates this table, so it is made here unless a
  // registered script has already done so.
  if (!registry->FindTable(QStringLiteral("UserLoginList"))) {
    DdlQuery.Clear();
    DdlQuery.SQL << kUserLoginListDdl;
    RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Plain);
  }
  // The version table: created by the reading when not registered, then stamped one past the
  // last steps, since the final forms already hold what every step would do.
  ReadVersionTable();
  DdlQuery.Clear();
  DdlQuery.SQL << QStringLiteral("Update ") + VersionTableName +
                      QStringLiteral(
                          " set UpdateNumber = :Number, UpdateNumberData = "
                          ":NumberData, Lastmodification = :Mdate");
  DdlQuery.SetParam(QStringLiteral("Number"), GetLastStructureStep() + 1);
  DdlQuery.SetParam(QStringLiteral("NumberData"), 0);
  DdlQuery.SetParam(QStringLiteral("Mdate"), qdl::currentDateTime().date());
  RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Plain);
  // The rows that data steps gave older databases; the final scripts ran before the sequence of
  // keys existed, so they come now. Until all of them are saved the data steps stay due (also
  // when the work raises), so that a failure never leaves a database stamped complete without
  // them.
  const int failedBefore = failedSaves_;
  {
    const auto done = qScopeGuard([this] { creatingDatabase_ = false; });
    for (const auto& [name, work] : registry->CreationWork()) work(*this);
  }
  if (failedSaves_ == failedBefore) {
    DdlQuery.Clear();
    DdlQuery.SQL << QStringLiteral("Update ") + VersionTableName +
                        QStringLiteral(" set UpdateNumberData = :NumberData");
    DdlQuery.SetParam(QStringLiteral("NumberData"), GetLastDataStep() + 1);
    RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Plain);
  }
  return true;
}

// Compares the registered tables with those in the database and runs the final script of each one
// that is missing. It relies on RunLoops having finished the structure steps.
void TDBStrukturUpdateBase::CreateMissingTables() {
  // On Firebird one look at the system tables names every table, instead of one per table.
  std::optional<QSet<QString>> existing;
  if (ServerType() == TServerType::stInterBase) {
    existing.emplace();
    auto select =
        Connection->prepare(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS"));
    select->open();
    while (select->next()) existing->insert(select->value(0).toString());
    select->close();
  }
  for (const qdl::SchemaTable& table : SchemaRegistry()->Tables()) {
    // The names from the Firebird catalogue are in upper case, so the registered name is compared
    // in that form. On the other servers the set is not filled and each table is tested by a
    // query.
    if (existing ? existing->contains(table.Name.toUpper()) : TableExists(table.Name)) continue;
    for (const QString& statement : qdl::splitSqlScript(table.FinalScript)) {
      DdlQuery.Clear();
      DdlQuery.SQL << statement;
      RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Plain);
    }
  }
}

// --- What the database holds ---

std::optional<bool> TDBStrukturUpdateBase::CatalogHas(const QString& sql,
                                                      const QStringList& names) {
  // Nothing, rather than false, where the catalogue cannot be asked. The callers turn it into
  // false before making an object and into true before dropping one, so in both cases the
  // statement is then run, and a dry run logs all of them.
  if (dryRun_ || ServerType() != TServerType::stInterBase) return std::nullopt;
  // Asked before nearly every operation of an upgrade, and by the retried steps at every start:
  // each question is prepared once, and compares the names as they stand (CHAR comparisons
  // ignore the padding), so that the catalogue's index on them answers it rather than a scan.
  std::unique_ptr<db::Statement>& select = catalogQueries_[sql];
  if (!select) select = Connection->prepare(sql);
  // The first name goes to :N0 and the second to :N1, so the order in the callers' lists must
  // match their SQL.
  for (int i = 0; i < names.size(); ++i)
    select->setParam(QStringLiteral("N%1").arg(i), names[i].trimmed().toUpper());
  select->open();
  const bool found = select->next();
  // The statement stays cached, so its cursor is closed here before the next question opens it
  // with other names.
  select->close();
  return found;
}

// RDB$RELATIONS holds views as well, so a view of this name also counts as present.
std::optional<bool> TDBStrukturUpdateBase::HasTable(const QString& Table) {
  return CatalogHas(QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = :N0"),
                    {Table});
}

std::optional<bool> TDBStrukturUpdateBase::HasColumn(const QString& Table, const QString& Column) {
  return CatalogHas(QStringLiteral("select 1 from RDB$RELATION_FIELDS where "
                                   "RDB$RELATION_NAME = :N0 and RDB$FIELD_NAME = :N1"),
                    {Table, Column});
}

std::optional<bool> TDBStrukturUpdateBase::HasConstraint(const QString& Table,
                                                         const QString& Name) {
  return CatalogHas(
      QStringLiteral("select 1 from RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = "
                     ":N0 and RDB$CONSTRAINT_NAME = :N1"),
      {Table, Name});
}

std::optional<bool> TDBStrukturUpdateBase::HasPrimaryKey(const QString& Table) {
  return CatalogHas(
      QStringLiteral("select 1 from RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = "
                     ":N0 and RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
      {Table});
}

// Index names are unique within a whole Firebird database, so the table is not part of the
// question.
std::optional<bool> TDBStrukturUpdateBase::HasIndex(const QString& Name) {
  return CatalogHas(QStringLiteral("select 1 from RDB$INDICES where RDB$INDEX_NAME = :N0"), {Name});
}

// The width is in characters, not bytes. The catalogue holds null here for columns that are not
// text, and that gives nothing, as does a column that does not exist.
std::optional<int> TDBStrukturUpdateBase::ColumnLength(const QString& Table,
                                                       const QString& Column) {
  if (dryRun_ || ServerType() != TServerType::stInterBase) return std::nullopt;
  const QString sql = QStringLiteral(
      "select f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS r join RDB$FIELDS f on "
      "f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE where r.RDB$RELATION_NAME = :N0 and "
      "r.RDB$FIELD_NAME = :N1");
  std::unique_ptr<db::Statement>& select = catalogQueries_[sql];
  if (!select) select = Connection->prepare(sql);
  select->setParam(QStringLiteral("N0"), Table.trimmed().toUpper());
  select->setParam(QStringLiteral("N1"), Column.trimmed().toUpper());
  select->open();
  std::optional<int> length;
  if (select->next() && !select->value(0).isNull()) length = select->value(0).toInt();
  select->close();
  return length;
}

// Gives nothing where the catalogue cannot be asked, -1 for a column that does not exist, and
// otherwise its position. A column added later stands behind the earlier ones, which
// AlterColumnType uses to tell how far an interrupted run had come.
std::optional<int> TDBStrukturUpdateBase::ColumnPosition(const QString& Table,
                                                         const QString& Column) {
  if (dryRun_ || ServerType() != TServerType::stInterBase) return std::nullopt;
  const QString sql = QStringLiteral(
      "select RDB$FIELD_POSITION from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :N0 "
      "and RDB$FIELD_NAME = :N1");
  std::unique_ptr<db::Statement>& select = catalogQueries_[sql];
  if (!select) select = Connection->prepare(sql);
  select->setParam(QStringLiteral("N0"), Table.trimmed().toUpper());
  select->setParam(QStringLiteral("N1"), Column.trimmed().toUpper());
  select->open();
  const int position = select->next() ? select->value(0).toInt() : -1;
  select->close();
  return position;
}

// Sets Changed as if the operation had run. Otherwise a step repeated after an interruption would
// find its work done, report no change and never be counted as finished.
void TDBStrukturUpdateBase::SkipDone(const QString& what) {
  StatementLog << QStringLiteral("(Vs: %1) bereits erledigt: ").arg(UpdateNumber) + what;
  Changed = true;
}

// --- Structure operations ---

QString TDBStrukturUpdateBase::MapType(const QString& Type, TServerType serverType) {
  // Returns the type as it was written unless the server needs another name. BLOB may stand
  // anywhere in the text, while DATE must be all of it: on SQL Server "blob sub_type 1" gives
  // NTEXT, " date " gives DATETIME and "varchar(20)" stays as it is.
  const QString normal = Type.trimmed().toUpper();
  switch (qdl::resolveServerType(serverType)) {
    case TServerType::stOracle:
      if (normal.contains(QStringLiteral("BLOB"))) return QStringLiteral("CLOB");
      break;
    case TServerType::stSqlServer:
      if (normal.contains(QStringLiteral("BLOB"))) return QStringLiteral("NTEXT");
      if (normal == QStringLiteral("DATE")) return QStringLiteral("DATETIME");
      break;
    default:
      break;
  }
  return Type;
}

QString TDBStrukturUpdateBase::MapType(const QString& Type) const {
  return MapType(Type, ServerType());
}

// Makes the table with ID and RVS only; further columns and the primary key come from the other
// operations. ID is NOT NULL because a primary key needs that.
void TDBStrukturUpdateBase::CreateTable(const QString& Table, qdl::TableKey Key) {
  Changed = false;
  if (HasTable(Table).value_or(false)) return SkipDone(QStringLiteral("Create Table ") + Table);
  QString idType = Key == qdl::TableKey::Alpha ? MapType(QStringLiteral("Varchar(14)"))
                                               : MapType(QStringLiteral("INTEGER"));
  // Only SQL Server gets a key that numbers itself; elsewhere IntegerIdentity gives the same plain
  // INTEGER column as an ordinary integer key.
  if (Key == qdl::TableKey::IntegerIdentity && ServerType() == TServerType::stSqlServer)
    idType += u' ' + MapType(QStringLiteral("IDENTITY(1,1)"));
  DdlQuery.Clear();
  DdlQuery.SQL << QStringLiteral("Create Table ") + Table
               << QStringLiteral(" (ID ") + idType + QStringLiteral(" NOT NULL, ")
               << QStringLiteral("  RVS ") + MapType(QStringLiteral("INTEGER")) + u')';
  RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Structure);
  Changed = true;
}

// Gives the reader account the rights it still lacks, asking first which grants are due. Failures
// are logged and do not stop the update, and one refused grant does not keep the next from being
// tried.
void TDBStrukturUpdateBase::GrantToReader() {
  if (dryRun_ || ServerType() != TServerType::stInterBase) return;
  QStringList grants;
  try {
    grants = qdl::readerGrantsDue(*Connection);
  } catch (const db::SqlError& error) {
    qdl::debugLog(QStringLiteral("Fehler bei Neustrukturierung"), error.message());
  }
  for (const QString& grant : grants) {
    DdlQuery.Clear();
    DdlQuery.SQL << grant;
    try {
      RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Plain);
    } catch (const db::SqlError& error) {
      // The data sources' next reading tries again.
      qdl::debugLog(QStringLiteral("Fehler bei Neustrukturierung"), error.message());
    }
  }
}

void TDBStrukturUpdateBase::DropTable(const QString& Table) {
  Changed = false;
  if (!HasTable(Table).value_or(true)) return SkipDone(QStringLiteral("Drop Table ") + Table);
  DdlQuery.Clear();
  DdlQuery.SQL << QStringLiteral("Drop Table ") + Table;
  RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Structure);
  Changed = true;
}

void TDBStrukturUpdateBase::AddPrimaryKey(const QString& Table, const QString& ConstraintName,
                                          const QString& Columns) {
  Changed = false;
  // An empty constraint name becomes PK_ and the table name, so table Dues gets PK_Dues.
  const QString name = ConstraintName.isEmpty() ? QStringLiteral("PK_") + Table : ConstraintName;
  // A table has one primary key, whatever it is called.
  if (HasPrimaryKey(Table).value_or(false))
    return SkipDone(QStringLiteral("Alter Table ") + Table + QStringLiteral(" add constraint ") +
                    name);
  DdlQuery.Clear();
  DdlQuery.SQL << QStringLiteral("Alter Table ") + Table
               << QStringLiteral(" add constraint ") + name
               << QStringLiteral(" primary key (") + Columns + u')';
  RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Structure);
  Changed = true;
}

void TDBStrukturUpdateBase::AddForeignKey(const QString& Table, const QString& ConstraintName,
                                          const QString& Columns, const QString& RefTable,
                                          const QString& RefColumns, const QString& OnDelete) {
  Changed = false;
  // The question goes by the constraint's name within this table; a foreign key on the same
  // columns under another name does not count as done.
  if (HasConstraint(Table, ConstraintName).value_or(false))
    return SkipDone(QStringLiteral("Alter Table ") + Table + QStringLiteral(" add constraint ") +
                    ConstraintName);
  DdlQuery.Clear();
  DdlQuery.SQL << QStringLiteral("Alter Table ") + Table
               << QStringLiteral(" add constraint ") + ConstraintName
               << QStringLiteral(" foreign key (") + Columns + u')'
               << QStringLiteral(" references ") + RefTable + u'(' + RefColumns + u')';
  // "no action" is the servers' default: an empty or NO ACTION rule needs no clause (an empty
  // one would not even parse).
  const QString rule = OnDelete.trimmed();
  // "cascade" adds " on delete cascade", while an empty text or " No Action " adds nothing. The
  // comparison ignores case and outer blanks.
  if (!rule.isEmpty() && rule.toUpper() != QStringLiteral("NO ACTION"))
    DdlQuery.SQL << QStringLiteral(" on delete ") + OnDelete;
  RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Structure);
  Changed = true;
}

// A refused statement is logged and shown to the user instead of raised, so the caller learns of
// it only from Changed, which stays false. Most other operations let the exception end the step.
void TDBStrukturUpdateBase::AddColumn(const QString& Table, const QString& Column,
                                      const QString& Type) {
  Changed = false;
  if (HasColumn(Table, Column).value_or(false))
    return SkipDone(QStringLiteral("ALTER TABLE ") + Table + QStringLiteral(" ADD ") + Column);
  DdlQuery.Clear();
  DdlQuery.SQL << QStringLiteral("ALTER TABLE ") + Table << QStringLiteral(" ADD ") + Column
               << QStringLiteral(" ") + MapType(Type);
  try {
    RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Structure);
  } catch (const db::SqlError& error) {
    qdl::debugLog(QStringLiteral("Fehler bei Neustrukturierung"), error.message());
    qdl::messageDlg(QStringLiteral("Fehler bei Neustrukturierung: ") + error.message(),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  Changed = true;
}

void TDBStrukturUpdateBase::DropColumn(const QString& Table, const QString& Column) {
  Changed = false;
  if (!HasColumn(Table, Column).value_or(true))
    return SkipDone(QStringLiteral("ALTER TABLE ") + Table + QStringLiteral(" DROP ") + Column);
  // Oracle and SQL Server want the word COLUMN after DROP; Firebird's syntax takes the column name
  // directly.
  const TServerType type = ServerType();
  DdlQuery.Clear();
  DdlQuery.SQL << QStringLiteral("ALTER TABLE ") + Table
               << (type == TServerType::stOracle || type == TServerType::stSqlServer
                       ? QStringLiteral(" DROP COLUMN ")
                       : QStringLiteral(" DROP ")) +
                      Column;
  RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Structure);
  Changed = true;
}

void TDBStrukturUpdateBase::RenameColumn(const QString& Table, const QString& Column,
                                         const QString& NewName) {
  Changed = false;
  // Counts as done only when the old name is gone and the new one is there. If both are missing,
  // the statement runs and the server's error shows that the table is not as expected.
  if (!HasColumn(Table, Column).value_or(true) && HasColumn(Table, NewName).value_or(false))
    return SkipDone(QStringLiteral("ALTER TABLE ") + Table + QStringLiteral(" RENAME ") + Column);
  DdlQuery.Clear();
  switch (ServerType()) {
    case TServerType::stOracle:
    case TServerType::stMySql:
      DdlQuery.SQL << QStringLiteral("ALTER TABLE ") + Table
                   << QStringLiteral(" RENAME COLUMN ") + Column + QStringLiteral(" TO ") + NewName;
      break;
    case TServerType::stSqlServer:
      // The column is named with its table, but the new name stands alone, since sp_rename takes
      // the whole text as the new column name.
      DdlQuery.SQL << QStringLiteral("EXEC sp_rename '") + Table + u'.' + Column +
                          QStringLiteral("', '") + NewName + QStringLiteral("', 'COLUMN'");
      break;
    default: {
      // Firebird renames no column of a key: a primary key that holds the column is dropped
      // and made again with the new name, in the rename's transaction, so that no seat ever
      // meets the table without it.
      QStringList statements{QStringLiteral("ALTER TABLE ") + Table +
                             QStringLiteral(" ALTER COLUMN ") + Column + QStringLiteral(" TO ") +
                             NewName};
      if (std::optional<std::pair<QString, QStringList>> key = PrimaryKeyOf(Table)) {
        auto& [name, columns] = *key;
        const qsizetype at = columns.indexOf(Column.trimmed().toUpper());
        // Example: key PK_T on (A, B) with B renamed to C gives three statements in this order:
        // drop PK_T, rename B to C, add PK_T on (A, C). A key that does not hold the column is
        // left alone and only the rename runs.
        if (at >= 0) {
          columns[at] = NewName;
          statements.prepend(QStringLiteral("ALTER TABLE ") + Table +
                             QStringLiteral(" DROP CONSTRAINT ") + name);
          statements << QStringLiteral("ALTER TABLE ") + Table +
                            QStringLiteral(" ADD CONSTRAINT ") + name +
                            QStringLiteral(" PRIMARY KEY (") + columns.join(QStringLiteral(", ")) +
                            u')';
        }
      }
      RunTogether(statements);
      Changed = true;
      // DdlQuery does not hold the rename in this branch, so the shared RunStatement below must
      // not be reached.
      return;
    }
  }
  RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Structure);
  Changed = true;
}

void TDBStrukturUpdateBase::CreateIndex(const QString& Table, const QString& IndexName,
                                        const QString& Columns) {
  Changed = false;
  // An index of this name counts as done whatever its columns are; a changed column list therefore
  // needs a new name or a drop first.
  if (HasIndex(IndexName).value_or(false))
    return SkipDone(QStringLiteral("create index ") + IndexName);
  DdlQuery.Clear();
  DdlQuery.SQL << QStringLiteral("create index ") + IndexName
               << QStringLiteral(" on ") + Table + QStringLiteral(" (") + Columns + u')';
  RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Structure);
  Changed = true;
}

// The server refuses the index when rows already hold equal values in these columns, and the
// exception then ends the step. Duplicates have to be removed beforehand.
void TDBStrukturUpdateBase::CreateUniqueIndex(const QString& Table, const QString& IndexName,
                                              const QString& Columns) {
  Changed = false;
  if (HasIndex(IndexName).value_or(false))
    return SkipDone(QStringLiteral("create unique index ") + IndexName);
  DdlQuery.Clear();
  DdlQuery.SQL << QStringLiteral("create unique index ") + IndexName
               << QStringLiteral(" on ") + Table + QStringLiteral(" (") + Columns + u')';
  RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Structure);
  Changed = true;
}

// Sets the column in every row; the expression goes into the SQL as it stands and may name another
// column. Nothing checks whether this was done before, so a repeated step applies it again:
// "Quantity * 60" would turn 2 into 120 and then into 7200. Expressions should give the same
// result on a second run.
void TDBStrukturUpdateBase::UpdateColumn(const QString& Table, const QString& Column,
                                         const QString& Expression) {
  Changed = false;
  DdlQuery.Clear();
  DdlQuery.SQL << QStringLiteral("Update ") + Table + QStringLiteral(" set ") + Column +
                      QStringLiteral(" = ") + Expression;
  RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Structure);
  Changed = true;
}

// The name is made from the table alone, so a table can get one unique constraint this way. Where
// the catalogue can be asked, a second call with other columns counts as already done.
void TDBStrukturUpdateBase::AddUniqueConstraint(const QString& Table, const QString& Columns) {
  Changed = false;
  if (HasConstraint(Table, QStringLiteral("UK_") + Table).value_or(false))
    return SkipDone(QStringLiteral("alter table ") + Table + QStringLiteral(" add constraint UK_") +
                    Table);
  DdlQuery.Clear();
  DdlQuery.SQL << QStringLiteral("alter table ") + Table
               << QStringLiteral(" add constraint UK_") + Table + QStringLiteral(" UNIQUE (") +
                      Columns + u')';
  RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Structure);
  Changed = true;
}

void TDBStrukturUpdateBase::AlterColumnType(const QString& Table, const QString& Column,
                                            const QString& Type) {
  Changed = false;
  const QString temp = QStringLiteral("temp_") + Column;
  const std::optional<int> tempPosition = ColumnPosition(Table, temp);
  // No answer about the position counts as no temporary column, so on other servers and in a dry
  // run the change in place is tried.
  if (tempPosition.value_or(-1) >= 0) {
    // An earlier run stopped inside the copy below. Once the old column is gone, or was made
    // again after the copy (it then stands behind it), the values are in the copy: they go back.
    // Otherwise the copy was made from the old column, and the copying starts over.
    const int position = ColumnPosition(Table, Column).value_or(-1);
    // With the temporary column at position 9, the column at 5 is still the old one and the
    // copying starts over. At 10 it was made again after the copy, and at -1 it has been dropped;
    // in both cases only the temporary column is sure to hold the values.
    if (position < 0 || position > *tempPosition) {
      // AddColumn skips a column that is already there, so these three calls serve both cases, the
      // dropped column and the one made again.
      AddColumn(Table, Column, Type);
      UpdateColumn(Table, Column, temp);
      DropColumn(Table, temp);
      return;
    }
  } else {
    if (TryAlterColumnType(Table, Column, Type)) return;
  }
  // The server refuses this change in place: copy the values through a temporary column.
  AddColumn(Table, temp, Type);
  // After an interrupted run the temporary column may hold part or all of a copy; this update
  // overwrites it from the old column, which is still complete.
  UpdateColumn(Table, temp, Column);
  // Reached only when the copy has succeeded, because UpdateColumn raises on failure. From here
  // until the values are copied back, the temporary column holds the only ones.
  DropColumn(Table, Column);
  AddColumn(Table, Column, Type);
  UpdateColumn(Table, Column, temp);
  // Dropped last, because its presence is the mark by which a repeated run recognises unfinished
  // work.
  DropColumn(Table, temp);
}

// A refusal gives false without a message, because the caller has another way; the error stands
// only in the statement log. In a dry run nothing can be refused, so the log shows the change in
// place and not the copying.
bool TDBStrukturUpdateBase::TryAlterColumnType(const QString& Table, const QString& Column,
                                               const QString& Type) {
  DdlQuery.Clear();
  DdlQuery.SQL << QStringLiteral("alter table ") + Table
               << QStringLiteral(" alter ") + Column + QStringLiteral(" type ") + Type;
  try {
    RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Structure);
    Changed = true;
    return true;
  } catch (const db::SqlError&) {
    return false;
  }
}

// Runs a statement written out by the step itself. A refusal is logged, shown and returned as
// false instead of raised. Nothing checks whether the work was done before, so the caller has to
// do that, as DropConstraint does.
bool TDBStrukturUpdateBase::ExecuteSQL(const QString& Statement) {
  Changed = false;
  DdlQuery.Clear();
  DdlQuery.SQL << Statement;
  int rows = 0;
  try {
    rows = RunStatement(DdlQuery, qdl::StatementLog::Logged, qdl::StatementKind::Structure);
  } catch (const db::SqlError& error) {
    qdl::debugLog(QStringLiteral("Fehler bei Neustrukturierung"), error.message());
    qdl::messageDlg(QStringLiteral("Fehler bei Neustrukturierung: ") + error.message(),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
    return false;
  }
  // The row count is logged when the word stands anywhere in the text, in upper or lower case.
  if (Statement.contains(QStringLiteral("UPDATE"), Qt::CaseInsensitive))
    StatementLog << QStringLiteral("RowsAffected: %1").arg(rows);
  Changed = true;
  return true;
}

// A constraint that is already gone counts as success. Unlike DropTable and DropColumn, a refused
// drop is shown and gives false, since the statement goes through ExecuteSQL.
bool TDBStrukturUpdateBase::DropConstraint(const QString& Table, const QString& Name) {
  const QString statement =
      QStringLiteral("ALTER TABLE ") + Table + QStringLiteral(" DROP CONSTRAINT ") + Name;
  Changed = false;
  if (!HasConstraint(Table, Name).value_or(true)) {
    SkipDone(statement);
    return true;
  }
  return ExecuteSQL(statement);
}
