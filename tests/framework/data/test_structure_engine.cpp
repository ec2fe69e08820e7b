// The structure-update engine on a small subclass whose steps the tests script: the version
// table, the step loops, the statement texts per server type, the statement log, new databases,
// and the lock between seats.

#include "base/uClock.h"
#include "base/uCommon.h"
#include "base/uDataPaths.h"
#include "base/uMessageDialogs.h"
#include "framework/data/uDBStrukturUpdateBase.h"
#include "framework/data/uSchemaRegistry.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSysInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace test_structure_engine {

// How often each step ran, as "step:runs" in step order.
QString stepRuns(db::Connection& connection) {
  // A step that ran twice shows as "1:2" and a skipped one is missing, so "0:1 1:1 100:1" proves
  // that three steps ran exactly once. Data steps appear as 100 plus their number.
  auto runs = connection.prepare(
      QStringLiteral("select NUMMER, count(*) from STEP_RUNS group by NUMMER order by NUMMER"));
  runs->open();
  QStringList counted;
  while (runs->next())
    counted << QStringLiteral("%1:%2").arg(runs->value(0).toInt()).arg(runs->value(1).toInt());
  runs->close();
  return counted.join(u' ');
}


// Stands in for the message boxes: it keeps each text and answers mrOk at once, so a message from
// the engine neither waits for a user nor gets lost. The mutex is needed because engines on
// several threads report to the same object.
class RecordingDialogs : public qdl::MessageDialogService {
 public:
  int Show(const QString& text, qdl::MsgDlgType, std::uint32_t) override {
    std::lock_guard lock(mutex);
    texts << text;
    return qdl::mrOk;
  }
  QStringList Texts() {
    std::lock_guard lock(mutex);
    return texts;
  }

 private:
  std::mutex mutex;
  QStringList texts;
};

// Steps are scripted per number; every call is recorded.
class TTestStrukturUpdate : public TDBStrukturUpdateBase {
 public:
  using Step = std::function<void(TTestStrukturUpdate&)>;
  using TDBStrukturUpdateBase::TDBStrukturUpdateBase;

  bool UpdateStructure(int Number) override {
    // The number is noted before the script runs, so a step that throws still shows up in the
    // calls. A number without a script does nothing, which the engine takes as the end of its loop
    // even though true is returned.
    structureCalls.push_back(Number);
    if (auto step = structureSteps.find(Number); step != structureSteps.end()) step->second(*this);
    return true;
  }
  bool UpdateData(int Number) override {
    dataCalls.push_back(Number);
    if (auto step = dataSteps.find(Number); step != dataSteps.end()) step->second(*this);
    return true;
  }
  int GetLastStructureStep() override { return lastStructure; }
  int GetLastDataStep() override { return lastData; }

  // The server's number of the engine's current attachment.
  qlonglong attachment() {
    // rdb$database holds exactly one row, so the query gives one value. The number changes with
    // each new attachment, which is how a test sees that the engine has reconnected.
    auto select =
        GetConnection().prepare(QStringLiteral("select current_connection from rdb$database"));
    select->open();
    select->next();
    const qlonglong id = select->value(0).toLongLong();
    select->close();
    return id;
  }

  std::map<int, Step> structureSteps;
  std::map<int, Step> dataSteps;
  // With -1 as the last step, one past the last is 0, so a version table at 0/0 counts as current
  // and an engine without further settings runs no step. A test that wants steps of a kind must
  // raise its number first.
  int lastStructure = -1;
  int lastData = -1;
  std::vector<int> structureCalls;
  std::vector<int> dataCalls;
};

// A step that counts: a statement that always runs.
TTestStrukturUpdate::Step counting(int number) {
  // The number is captured by value because the returned function outlives this call. STEP_RUNS
  // has no key, so a second run adds a second row instead of being refused, and stepRuns can count
  // it.
  return [number](TTestStrukturUpdate& engine) {
    engine.ExecuteSQL(QStringLiteral("insert into STEP_RUNS (NUMMER) values (%1)").arg(number));
  };
}

// Redirects what the engine would otherwise take from the process: the data folder and the message
// dialogs. Tests run the engine either on a connection from existingDatabase, where steps can be
// due, or on an empty database, where the final structure comes from the registry.
class StructureEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dataDir.isValid());
    qdl::setDataFolder(dataDir.path());
    dialogs = std::make_shared<RecordingDialogs>();
    qdl::setMessageDialogService(dialogs);
    registry.Clear();
  }
  // Puts the process-wide services back, including the clock, which a test may have fixed.
  // Otherwise a frozen time or a deleted data folder would reach the next test.
  void TearDown() override {
    qdl::setMessageDialogService(nullptr);
    qdl::setDataFolder({});
    qdl::setClock({});
  }

  // A database that already holds a table, so that it is no new database.
  std::unique_ptr<db::Connection> existingDatabase() {
    database.execute(QStringLiteral("create table STEP_RUNS (NUMMER integer)"));
    return database.connect();
  }

  std::unique_ptr<TTestStrukturUpdate> engineOn(db::Connection& connection) {
    // The engine gets plain pointers to the connection and the registry, so both must outlive it.
    // Version is the name of the table that holds the step numbers and the lock.
    auto engine = std::make_unique<TTestStrukturUpdate>(&connection, QStringLiteral("Version"));
    engine->SetSchemaRegistry(&registry);
    return engine;
  }

  // Returns the first row, or an empty list if there is none. value(0) on an empty list gives an
  // invalid QVariant, so a missing row fails the comparison and does not crash the test.
  static QVariantList row(db::Connection& connection, const QString& sql) {
    auto select = connection.prepare(sql);
    select->open();
    QVariantList values;
    if (select->next()) {
      for (int i = 0; i < select->fieldCount(); ++i) values << select->value(i);
    }
    select->close();
    return values;
  }
  static std::pair<int, int> storedNumbers(db::Connection& connection) {
    const QVariantList values =
        row(connection, QStringLiteral("select UpdateNumber, UpdateNumberData from Version"));
    return {values.value(0).toInt(), values.value(1).toInt()};
  }
  static bool tableExists(db::Connection& connection, const QString& table) {
    // Firebird stores unquoted names in upper case, hence toUpper. The stored name is padded with
    // blanks, which the SQL comparison ignores.
    return !row(connection, QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME "
                                           "= '%1'")
                                .arg(table.toUpper()))
                .isEmpty();
  }

  QStringList logFiles() const {
    // A folder that does not exist gives an empty list, the same as a folder without files.
    return QDir(dataDir.filePath(QStringLiteral("DBUpdates"))).entryList(QDir::Files);
  }

  QTemporaryDir dataDir;
  testsupport::TestDatabase database;
  std::shared_ptr<RecordingDialogs> dialogs;
  TSchemaRegistry registry;
};

TEST_F(StructureEngineTest, NewVersionTableAtZeroCountsAsCurrentAndTheLoginIsRecorded) {
  auto connection = existingDatabase();
  auto engine = engineOn(*connection);

  // The engine creates Version itself with 0/0. Both last steps are -1 here, so nothing is due and
  // neither step method is called.
  EXPECT_TRUE(engine->Execute());
  EXPECT_TRUE(engine->structureCalls.empty());
  EXPECT_TRUE(engine->dataCalls.empty());
  EXPECT_EQ(storedNumbers(*connection), std::make_pair(0, 0));
  // The connection string is stored without a warning on a new table.
  EXPECT_EQ(row(*connection, QStringLiteral("select LastConnectionString from Version")).value(0),
            database.path());
  EXPECT_TRUE(dialogs->Texts().isEmpty());

  const QVariantList login = row(
      *connection, QStringLiteral("select LoginUserName, LoginComputerName from UserLoginList"));
  // The computer name is cut to 32 characters, so a host with a longer name is stored shortened.
  EXPECT_EQ(login, (QVariantList{GetWindowsUserName(), QSysInfo::machineHostName().left(32)}));
}

TEST_F(StructureEngineTest, AnotherConnectionStringIsNamedWithAdviceOnceAndThenStored) {
  auto connection = existingDatabase();
  ASSERT_TRUE(engineOn(*connection)->Execute());
  database.execute(
      QStringLiteral("update Version set LastConnectionString = 'altserver:/alt.fdb'"));

  ASSERT_TRUE(engineOn(*connection)->Execute());
  ASSERT_EQ(dialogs->Texts().size(), 1);
  const QString text = dialogs->Texts().constFirst();
  EXPECT_TRUE(
      text.startsWith(QStringLiteral("Das System hat unterschiedliche \"ConnectionStrings\"")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\"altserver:/alt.fdb\"")));
  EXPECT_TRUE(text.contains(u'"' + database.path() + u'"'));
  EXPECT_TRUE(text.contains(QStringLiteral("demselben Namen")));

  // The start before has replaced the stored name by the current one, so this third start finds
  // them equal and the number of messages stays at 1.
  ASSERT_TRUE(engineOn(*connection)->Execute());
  EXPECT_EQ(dialogs->Texts().size(), 1) << "the new name was stored";
}

TEST_F(StructureEngineTest, StepsRunFromTheStoredNumbersUntilOneDoesNothing) {
  auto connection = existingDatabase();
  // This table has no time stamp for the lock and no column for the connection string. The update
  // still has to go through, and without a dialog.
  database.execute(
      QStringLiteral("create table Version (UpdateNumber Integer, UpdateNumberData "
                     "Integer, Lastmodification Date, WorkInProgress SmallInt, "
                     "WorkUser varchar(200))"));
  // The stored numbers name the next step to run, not the last one done: 5 and 2 mean that
  // structure step 5 and data step 2 are due.
  database.execute(
      QStringLiteral("insert into Version (UpdateNumber, UpdateNumberData) values (5, 2)"));
  auto engine = engineOn(*connection);
  engine->lastStructure = 7;
  engine->lastData = 3;
  for (int number : {5, 6, 7}) engine->structureSteps[number] = counting(number);
  for (int number : {2, 3}) engine->dataSteps[number] = counting(100 + number);

  EXPECT_TRUE(engine->Execute());
  // Steps 5, 6 and 7 each count the number up. Step 8 has no script, changes nothing and ends the
  // loop, so it is called but not counted, and 8 is stored. The data steps go the same way: 2 and
  // 3 run, 4 ends the loop.
  EXPECT_EQ(engine->structureCalls, (std::vector<int>{5, 6, 7, 8}));
  EXPECT_EQ(engine->dataCalls, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(storedNumbers(*connection), std::make_pair(8, 4));
  EXPECT_EQ(row(*connection, QStringLiteral("select WorkInProgress from Version")).value(0), 0);
  EXPECT_TRUE(dialogs->Texts().isEmpty());
}

TEST_F(StructureEngineTest, ADatabaseAtZeroRunsEveryStepAndOnePastTheLastExitsAtOnce) {
  // The log file's name comes from the clock, so a fixed time gives a name the test can spell out:
  // 13 March 2024, 14:25:30 becomes 20241303142530.
  qdl::setClock([] { return QDateTime(QDate(2024, 3, 13), QTime(14, 25, 30)); });
  auto connection = existingDatabase();
  auto first = engineOn(*connection);
  first->lastStructure = 2;
  first->lastData = 1;
  for (int number : {0, 1, 2}) first->structureSteps[number] = counting(number);
  for (int number : {0, 1}) first->dataSteps[number] = counting(100 + number);

  ASSERT_TRUE(first->Execute());
  EXPECT_EQ(storedNumbers(*connection), std::make_pair(3, 2));
  // Three structure rows (0, 1, 2) and two data rows (100, 101) make 5.
  EXPECT_EQ(row(*connection, QStringLiteral("select count(*) from STEP_RUNS")).value(0), 5);

  // Year, day, month: the order the logs always had.
  ASSERT_EQ(logFiles(), QStringList{QStringLiteral("DBUpdate_20241303142530.txt")});
  QFile log(dataDir.filePath(QStringLiteral("DBUpdates/DBUpdate_20241303142530.txt")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(
      text.contains(QStringLiteral("(Vs: 0) insert into STEP_RUNS (NUMMER) values (0)\n\n")))
      << text.toStdString();
  // By the time the data steps run, the structure steps have counted up to 3, so the row of data
  // step 1 (100 + 1) carries Vs 3.
  EXPECT_TRUE(text.contains(QStringLiteral("(Vs: 3) insert into STEP_RUNS (NUMMER) values (101)")))
      << "data steps still show the structure number";

  // Without this the first run's file would still be in the folder, and the check for an empty one
  // below would fail.
  QFile::remove(log.fileName());
  auto second = engineOn(*connection);
  second->lastStructure = 2;
  second->lastData = 1;
  EXPECT_TRUE(second->Execute());
  // Stored 3/2 is one past 2/1, so the engine returns before its loops and does not even call step
  // 3. If steps are due, as in the test before, the look past the last does happen.
  EXPECT_TRUE(second->structureCalls.empty());
  EXPECT_TRUE(second->dataCalls.empty());
  EXPECT_TRUE(logFiles().isEmpty()) << "a run that logs nothing writes no file";
}

TEST_F(StructureEngineTest, AFailingLastAddColumnLeavesTheStepUncountedAndNoDataStepRuns) {
  // A step below the final structure still has to make it.
  registry.AddTable(QStringLiteral("EXTRA"), QStringLiteral("create table EXTRA (ID integer)"));
  auto connection = existingDatabase();
  auto engine = engineOn(*connection);
  engine->lastStructure = 0;
  engine->lastData = 0;
  engine->structureSteps[0] = [](TTestStrukturUpdate& e) {
    // The first column is added, the second has a type the server rejects. The error is reported
    // and the step stays due. When the step is repeated, NEU is already there and is skipped.
    e.AddColumn(QStringLiteral("STEP_RUNS"), QStringLiteral("NEU"), QStringLiteral("Integer"));
    e.AddColumn(QStringLiteral("STEP_RUNS"), QStringLiteral("KAPUTT"), QStringLiteral("Integr"));
  };
  engine->dataSteps[0] = counting(100);

  // True although the step failed: a failed AddColumn does not stop the start, while the failed
  // CreateIndex in the next test does.
  EXPECT_TRUE(engine->Execute());
  EXPECT_EQ(engine->structureCalls, std::vector<int>{0});
  // The data steps are written for the structure the due step still has to make.
  EXPECT_TRUE(engine->dataCalls.empty());
  EXPECT_EQ(storedNumbers(*connection), std::make_pair(0, 0));
  // Registered tables that are missing are created once the structure steps are complete, so with
  // step 0 still due EXTRA must not be there yet.
  EXPECT_FALSE(tableExists(*connection, QStringLiteral("EXTRA")));
  ASSERT_EQ(dialogs->Texts().size(), 1);
  EXPECT_TRUE(dialogs->Texts()[0].startsWith(QStringLiteral("Fehler bei Neustrukturierung: ")));
}

TEST_F(StructureEngineTest, AFailingStructureOperationStopsTheUpdateAndReleasesTheLock) {
  auto connection = existingDatabase();
  auto engine = engineOn(*connection);
  engine->lastStructure = 1;
  engine->structureSteps[0] = counting(0);
  engine->structureSteps[1] = [](TTestStrukturUpdate& e) {
    // STEP_RUNS has no column KEINE_SPALTE, so the server refuses the index.
    e.CreateIndex(QStringLiteral("STEP_RUNS"), QStringLiteral("IDX_FEHLT"),
                  QStringLiteral("KEINE_SPALTE"));
  };

  EXPECT_FALSE(engine->Execute());
  EXPECT_EQ(engine->structureCalls, (std::vector<int>{0, 1}));
  EXPECT_TRUE(engine->dataCalls.empty());
  // Step 0 succeeded and was counted before step 1 failed, so the number stands at 1 and the next
  // start resumes with the failed step.
  EXPECT_EQ(storedNumbers(*connection), std::make_pair(1, 0));
  // The lock is cleared on the failure path as well; a 1 left here could hold up the next start.
  EXPECT_EQ(row(*connection, QStringLiteral("select WorkInProgress from Version")).value(0), 0);
  ASSERT_EQ(dialogs->Texts().size(), 1);
  EXPECT_TRUE(
      dialogs->Texts()[0].startsWith(QStringLiteral("Fehler bei der Neustrukturierung!\n")));
  EXPECT_TRUE(engine->GetStatementLog().last().startsWith(QStringLiteral("Exception: ")));
  EXPECT_EQ(logFiles().size(), 1);
}

TEST_F(StructureEngineTest, OperationsSkipWhatTheDatabaseAlreadyHolds) {
  auto connection = existingDatabase();
  // Several objects match in purpose but not in name or detail: the primary key is called
  // PK_HAT_ANDERS, the foreign key has no cascade, and IDX_HAT lies on REF. The operations below
  // ask for the default key name, CASCADE and VKEY, and must be skipped all the same.
  for (const char* statement :
       {"create table HAT (ID integer not null, VKEY varchar(10), REF integer)",
        "alter table HAT add constraint PK_HAT_ANDERS primary key (ID)",
        "alter table HAT add constraint UK_HAT unique (VKEY)",
        "alter table HAT add constraint FK_HAT_SELBST foreign key (REF) references HAT (ID)",
        "create index IDX_HAT on HAT (REF)", "create unique index UIX_HAT on STEP_RUNS (NUMMER)"})
    database.execute(QString::fromLatin1(statement));
  auto engine = engineOn(*connection);
  engine->lastStructure = 0;
  std::vector<std::pair<std::string, bool>> changed;
  engine->structureSteps[0] = [&changed](TTestStrukturUpdate& e) {
    // Names in any letter case, as the steps write them.
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"CreateTable", [&] { e.CreateTable(QStringLiteral("Hat")); }},
        {"DropTable", [&] { e.DropTable(QStringLiteral("FEHLT")); }},
        {"AddPrimaryKey", [&] { e.AddPrimaryKey(QStringLiteral("HAT"), {}, "ID"); }},
        {"AddForeignKey",
         [&] { e.AddForeignKey("hat", "fk_hat_selbst", "REF", "HAT", "ID", "CASCADE"); }},
        {"AddColumn", [&] { e.AddColumn("STEP_RUNS", "Nummer", "Integer"); }},
        {"DropColumn", [&] { e.DropColumn("STEP_RUNS", "FEHLT"); }},
        {"CreateIndex", [&] { e.CreateIndex("HAT", "IDX_HAT", "VKEY"); }},
        {"CreateUniqueIndex", [&] { e.CreateUniqueIndex("STEP_RUNS", "UIX_HAT", "NUMMER"); }},
        {"AddUniqueConstraint", [&] { e.AddUniqueConstraint("HAT", "VKEY"); }},
        {"DropConstraint", [&] { e.DropConstraint("HAT", "FK_FEHLT"); }},
        {"RenameColumn", [&] { e.RenameColumn("STEP_RUNS", "FEHLT", "Nummer"); }},
    };
    for (const auto& [name, operation] : operations) {
      // Reset before each operation; otherwise the first one that sets the flag would make the
      // later ones look right.
      e.Changed = false;
      operation();
      changed.emplace_back(name, e.Changed);
    }
  };

  ASSERT_TRUE(engine->Execute());
  // An operation with nothing left to do still counts as a change. If it did not, a step repeated
  // after an interruption would look like one that does nothing, and would end the loop without
  // being counted.
  for (const auto& [name, wasChanged] : changed) EXPECT_TRUE(wasChanged) << name;
  EXPECT_EQ(storedNumbers(*connection), std::make_pair(1, 0));
  EXPECT_TRUE(dialogs->Texts().isEmpty()) << dialogs->Texts().join(u'|').toStdString();
  const QStringList log = engine->GetStatementLog();
  EXPECT_EQ(log.filter(QStringLiteral("Exception")), QStringList{});
  // One entry for each of the eleven operations in the list.
  EXPECT_EQ(log.filter(QStringLiteral("bereits erledigt")).size(), 11)
      << log.join(u'|').toStdString();
}

// A renamed column keeps its values and, where it is one of the primary key's, the key under
// its name; the old name is refused from then on. A seat killed inside the change on Firebird
// leaves the table as it was, and the next start renames it.
TEST_F(StructureEngineTest, ARenamedColumnKeepsItsValuesAndItsPrimaryKey) {
  // Each pass has its own database, since the first pass renames the columns and the second has to
  // start from the old names.
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed after the rename" : "run through");
    testsupport::TestDatabase target;
    target.execute(QStringLiteral("create table STEP_RUNS (NUMMER integer)"));
    for (const char* statement :
         {"create table PAAR (A integer not null, B integer not null, C varchar(5), "
          "constraint PK_PAAR primary key (A, B))",
          "create table FREI (X integer not null primary key, C varchar(5))",
          "insert into PAAR values (1, 2, 'eins')", "insert into FREI values (7, 'frei')"})
      target.execute(QString::fromLatin1(statement));
    auto connection = target.connect();
    auto engine = engineOn(*connection);
    engine->lastStructure = 0;
    engine->structureSteps[0] = [](TTestStrukturUpdate& e) {
      // The lower-case b checks that the old name is found regardless of letter case. B is the
      // second column of the key, while C of FREI lies outside any key.
      e.RenameColumn(QStringLiteral("PAAR"), QStringLiteral("b"), QStringLiteral("B_NEU"));
      e.RenameColumn(QStringLiteral("FREI"), QStringLiteral("C"), QStringLiteral("C_NEU"));
    };
    if (killed) {
      struct SeatKilled {};
      // SeatKilled has no base class, so a handler for std::exception lets it pass. The hook
      // throws when it is shown the statement that contains the new name, and the engine cannot go
      // on to finish the change.
      engine->SetStatementHook([](const QString& statement) {
        if (statement.contains(QStringLiteral(" TO B_NEU"))) throw SeatKilled{};
      });
      EXPECT_THROW(engine->Execute(), SeatKilled);
      // B can still be read under its old name with its value, so the change begun by the killed
      // seat was taken back as a whole.
      EXPECT_EQ(row(*connection, QStringLiteral("select A, B, C from PAAR")),
                (QVariantList{1, 2, QStringLiteral("eins")}));
      EXPECT_THROW(target.execute(QStringLiteral("insert into PAAR values (1, 2, 'x')")),
                   db::SqlError)
          << "the key stands";
      // The engine goes first, because it holds a pointer to the connection that is replaced next.
      // The new connection then starts afresh, as a restarted program would.
      engine.reset();
      connection = target.connect();
      engine = engineOn(*connection);
      engine->lastStructure = 0;
      engine->structureSteps[0] = [](TTestStrukturUpdate& e) {
        e.RenameColumn(QStringLiteral("PAAR"), QStringLiteral("b"), QStringLiteral("B_NEU"));
        e.RenameColumn(QStringLiteral("FREI"), QStringLiteral("C"), QStringLiteral("C_NEU"));
      };
    }
    ASSERT_TRUE(engine->Execute()) << dialogs->Texts().join(u'|').toStdString();
    EXPECT_EQ(storedNumbers(*connection), std::make_pair(1, 0));
    EXPECT_EQ(row(*connection, QStringLiteral("select A, B_NEU, C from PAAR")),
              (QVariantList{1, 2, QStringLiteral("eins")}));
    EXPECT_EQ(row(*connection, QStringLiteral("select X, C_NEU from FREI")),
              (QVariantList{7, QStringLiteral("frei")}));
    // Field positions count from 0, so position 1 is the second key column, the renamed one. trim
    // removes the blanks that pad names in the system tables.
    EXPECT_EQ(row(*connection,
                  QStringLiteral("select trim(c.RDB$CONSTRAINT_NAME), trim(s.RDB$FIELD_NAME) from "
                                 "RDB$RELATION_CONSTRAINTS c join RDB$INDEX_SEGMENTS s on "
                                 "s.RDB$INDEX_NAME = c.RDB$INDEX_NAME where c.RDB$RELATION_NAME = "
                                 "'PAAR' and c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' and "
                                 "s.RDB$FIELD_POSITION = 1")),
              (QVariantList{QStringLiteral("PK_PAAR"), QStringLiteral("B_NEU")}));
    // The pair (1, 2) is already in the table, so an insert that succeeded would mean that the key
    // was lost in the rename.
    EXPECT_THROW(target.execute(QStringLiteral("insert into PAAR (A, B_NEU) values (1, 2)")),
                 db::SqlError);
    EXPECT_THROW(target.execute(QStringLiteral("select B from PAAR")), db::SqlError);
    EXPECT_THROW(target.execute(QStringLiteral("update FREI set C = 'x'")), db::SqlError);
  }
}

// A copy through a temporary column that an earlier run left at one of its statements.
struct CopyStateCase {
  const char* name;
  std::vector<const char*> statements;  // bring the table to where the earlier run stopped
};

TEST_F(StructureEngineTest, AnInterruptedColumnCopyIsCompletedWithItsValues) {
  // The first and the last state have both columns, but the values sit in WERT in the first and in
  // temp_WERT in the last. Copying in one fixed direction would wipe them in one of the two. In
  // the second state temp_WERT alone holds them.
  const CopyStateCase cases[] = {
      {"copy column made, still empty", {"alter table ALT add temp_WERT varchar(40)"}},
      {"old column dropped",
       {"alter table ALT add temp_WERT varchar(40)", "update ALT set temp_WERT = WERT",
        "alter table ALT drop WERT"}},
      {"column made again, still empty",
       {"alter table ALT add temp_WERT varchar(40)", "update ALT set temp_WERT = WERT",
        "alter table ALT drop WERT", "alter table ALT add WERT varchar(40)"}},
  };
  for (const CopyStateCase& state : cases) {
    SCOPED_TRACE(state.name);
    testsupport::TestDatabase copy;
    copy.execute(QStringLiteral("create table ALT (ID integer, WERT varchar(10))"));
    copy.execute(QStringLiteral("insert into ALT values (1, 'eins')"));
    copy.execute(QStringLiteral("insert into ALT values (2, 'zwei')"));
    for (const char* statement : state.statements) copy.execute(QString::fromLatin1(statement));
    auto connection = copy.connect();
    auto engine = engineOn(*connection);
    engine->lastStructure = 0;
    engine->structureSteps[0] = [](TTestStrukturUpdate& e) {
      e.AlterColumnType(QStringLiteral("ALT"), QStringLiteral("WERT"),
                        QStringLiteral("VARCHAR(40)"));
    };
    ASSERT_TRUE(engine->Execute());
    EXPECT_EQ(storedNumbers(*connection), std::make_pair(1, 0));
    // Selects every column, so that a temp_WERT left behind would show up as a third field.
    auto select = connection->prepare(QStringLiteral("select * from ALT order by ID"));
    select->open();
    ASSERT_EQ(select->fieldCount(), 2);
    QStringList values;
    while (select->next()) values << select->value(1).toString();
    select->close();
    EXPECT_EQ(values, (QStringList{QStringLiteral("eins"), QStringLiteral("zwei")}));
    // WERT started as varchar(10), so 40 shows that the type was changed and not merely the values
    // kept.
    EXPECT_EQ(row(*connection, QStringLiteral("select f.RDB$CHARACTER_LENGTH from "
                                              "RDB$RELATION_FIELDS r join RDB$FIELDS f on "
                                              "f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE where "
                                              "r.RDB$RELATION_NAME = 'ALT' and r.RDB$FIELD_NAME "
                                              "= 'WERT'"))
                  .value(0)
                  .toInt(),
              40);
  }
  EXPECT_TRUE(dialogs->Texts().isEmpty()) << dialogs->Texts().join(u'|').toStdString();
}

TEST_F(StructureEngineTest, AStepReopensTheConnectionBeforeItsFirstStructureStatementOnly) {
  auto connection = existingDatabase();
  auto engine = engineOn(*connection);
  engine->lastStructure = 0;
  std::vector<qlonglong> attachments;
  engine->structureSteps[0] = [&](TTestStrukturUpdate& e) {
    attachments.push_back(e.attachment());
    e.CreateTable(QStringLiteral("NEU"));
    attachments.push_back(e.attachment());
    e.AddPrimaryKey(QStringLiteral("NEU"), {}, QStringLiteral("ID"));
    attachments.push_back(e.attachment());
  };

  ASSERT_TRUE(engine->Execute());
  ASSERT_EQ(attachments.size(), 3U);
  // CreateTable reconnects, so the numbers before and after it differ. AddPrimaryKey stays on the
  // new attachment, so the last two are equal.
  EXPECT_NE(attachments[0], attachments[1]);
  EXPECT_EQ(attachments[1], attachments[2]);
  // An empty constraint name becomes PK_ plus the table name.
  EXPECT_EQ(row(*connection, QStringLiteral("select RDB$CONSTRAINT_NAME from "
                                            "RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = "
                                            "'NEU' and RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"))
                .value(0)
                .toString()
                .trimmed(),
            QStringLiteral("PK_NEU"));
}

TEST_F(StructureEngineTest, AFailedReopenNamesDatabaseAndUserButNeverThePassword) {
  auto connection = existingDatabase();
  auto engine = engineOn(*connection);
  engine->lastStructure = 0;
  engine->structureSteps[0] = [](TTestStrukturUpdate& e) {
    db::ConnectionParams params = e.GetConnection().params();
    params.database = QStringLiteral("/nicht/vorhanden.fdb");
    params.password = QStringLiteral("Geheim-4711");
    // The step changes the parameters while the connection is still open. Nothing fails until
    // CreateTable, as the step's first structure statement, reopens the connection with them.
    e.GetConnection().setParams(params);
    e.CreateTable(QStringLiteral("NEU"));
  };

  EXPECT_FALSE(engine->Execute());
  ASSERT_EQ(dialogs->Texts().size(), 1);
  const QString text = dialogs->Texts()[0];
  EXPECT_TRUE(text.contains(QStringLiteral("/nicht/vorhanden.fdb"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("SYSDBA"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Geheim-4711")));
}

TEST_F(StructureEngineTest, ANewDatabaseGetsTheFinalStructureStampedOnePastTheLastSteps) {
  RegisterFrameworkSchema(registry);
  registry.AddTable(QStringLiteral("EXTRA"),
                    QStringLiteral("create table EXTRA (ID integer not null);"
                                   "alter table EXTRA add constraint PK_EXTRA primary key (ID)"));
  // Nothing has been created in this database, so the engine treats it as new, takes the structure
  // from the registry and calls no structure step.
  auto connection = database.connect();
  auto engine = engineOn(*connection);
  engine->lastStructure = 93;
  engine->lastData = 9;

  EXPECT_TRUE(engine->Execute());
  EXPECT_TRUE(engine->structureCalls.empty());
  // 93 + 1 and 9 + 1: the numbers a database has after running every step, so the next start finds
  // nothing due.
  EXPECT_EQ(storedNumbers(*connection), std::make_pair(94, 10));
  for (const QString& table : {QStringLiteral("VERSION"), QStringLiteral("USERLOGINLIST"),
                               QStringLiteral("PROTOKOLL"), QStringLiteral("EXTRA")})
    EXPECT_TRUE(tableExists(*connection, table)) << table.toStdString();
  EXPECT_FALSE(row(*connection, QStringLiteral("select 1 from RDB$GENERATORS where "
                                               "RDB$GENERATOR_NAME = 'G_COMMON_ID'"))
                   .isEmpty());
  EXPECT_EQ(row(*connection, QStringLiteral("select count(*) from UserLoginList")).value(0), 1);
  EXPECT_EQ(logFiles().size(), 1);
  EXPECT_TRUE(dialogs->Texts().isEmpty());
}

TEST_F(StructureEngineTest, CreationWorkRunsOnANewDatabaseOnceItsKeySequenceExists) {
  registry.AddTable(QStringLiteral("SEED"), QStringLiteral("create table SEED (ID integer)"));
  const auto seed = [](TDBStrukturUpdateBase& engine) {
    // The insert draws from G_COMMON_ID and would fail if the work ran before the engine had made
    // that sequence.
    engine.ExecuteSQL(QStringLiteral("insert into SEED (ID) values (next value for G_COMMON_ID)"));
  };
  registry.SetCreationWork(QStringLiteral("Seed"), seed);
  registry.SetCreationWork(QStringLiteral("Seed"), seed);  // registered again: still once
  auto connection = database.connect();
  auto engine = engineOn(*connection);
  engine->lastStructure = 0;
  engine->lastData = 0;
  ASSERT_TRUE(engine->Execute());
  EXPECT_EQ(row(*connection, QStringLiteral("select count(*) from SEED")).value(0), 1);

  // A database that was already there gets nothing.
  testsupport::TestDatabase other;
  // This database has the table but no rows, so creation work run here by mistake would show up as
  // a count of 1.
  other.execute(QStringLiteral("create table SEED (ID integer)"));
  auto existing = other.connect();
  auto update = engineOn(*existing);
  update->lastStructure = 0;
  update->lastData = 0;
  ASSERT_TRUE(update->Execute());
  EXPECT_EQ(row(*existing, QStringLiteral("select count(*) from SEED")).value(0), 0);
}

TEST_F(StructureEngineTest, ANewDatabaseWhoseCreationWorkFailsStopsTheStartAndKeepsItsDataStepsDue) {
  registry.AddTable(QStringLiteral("STEP_RUNS"),
                    QStringLiteral("create table STEP_RUNS (NUMMER integer)"));
  registry.SetCreationWork(QStringLiteral("Seed"), [](TDBStrukturUpdateBase& engine) {
    // Reports a failed save without throwing. The engine has to notice it after the work has
    // returned and let Execute fail.
    engine.AddFailedSave(QStringLiteral("Speichern fehlgeschlagen: TSeed: bcUnknownError"));
  });
  auto connection = database.connect();
  auto engine = engineOn(*connection);
  engine->lastStructure = 3;
  engine->lastData = 2;

  EXPECT_FALSE(engine->Execute());
  ASSERT_EQ(dialogs->Texts().size(), 1);
  EXPECT_TRUE(dialogs->Texts()[0].contains(QStringLiteral("TSeed: bcUnknownError")))
      << dialogs->Texts()[0].toStdString();
  // The structure was created in full and is stamped 3 + 1 = 4. The data number stays at 0 and
  // does not become 2 + 1 = 3, which keeps data steps 0 to 2 due.
  EXPECT_EQ(storedNumbers(*connection), std::make_pair(4, 0));
  EXPECT_TRUE(engine->dataCalls.empty());

  // The next start finds the final structure and runs the data steps, which bring the rows.
  auto next = engineOn(*connection);
  next->lastStructure = 3;
  next->lastData = 2;
  // STEP_RUNS exists because the first start created it from the registry, so the counting steps
  // can write to it.
  for (int step = 0; step <= 2; ++step) next->dataSteps[step] = counting(step);
  EXPECT_TRUE(next->Execute());
  EXPECT_EQ(next->structureCalls, (std::vector<int>{4}));  // only the look past the last
  EXPECT_EQ(next->dataCalls, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(storedNumbers(*connection), std::make_pair(4, 3));
}

TEST_F(StructureEngineTest, AfterAnUpdateRegisteredTablesTheDatabaseLacksAreCreated) {
  registry.AddTable(QStringLiteral("EXTRA"), QStringLiteral("create table EXTRA (ID integer)"));
  auto connection = existingDatabase();
  auto engine = engineOn(*connection);
  engine->lastStructure = 0;
  // Step 0 does not create EXTRA, so the table can come only from the registry after the steps.
  engine->structureSteps[0] = counting(0);

  ASSERT_TRUE(engine->Execute());
  EXPECT_TRUE(tableExists(*connection, QStringLiteral("EXTRA")));
}

// --- Statement texts ---

struct TypeCase {
  const char* type;
  TServerType server;
  const char* expected;
};

TEST(StructureEngineTexts, MapTypePerServer) {
  // The date type is matched as a whole, ignoring case and surrounding blanks: " date " becomes
  // DATETIME on SQL Server, but "DATE NOT NULL" stays as it is. A type that is not mapped comes
  // back unchanged, blanks included, as " blob " on MySQL shows.
  const TypeCase cases[] = {
      {"BLOB SUB_TYPE 1 SEGMENT SIZE 80", TServerType::stOracle, "CLOB"},
      {"BLOB SUB_TYPE 1 SEGMENT SIZE 80", TServerType::stSqlServer, "NTEXT"},
      {"BLOB SUB_TYPE 1 SEGMENT SIZE 80", TServerType::stInterBase,
       "BLOB SUB_TYPE 1 SEGMENT SIZE 80"},
      {" blob ", TServerType::stMySql, " blob "},
      {"Date", TServerType::stSqlServer, "DATETIME"},
      {" date ", TServerType::stSqlServer, "DATETIME"},
      {"Date", TServerType::stOracle, "Date"},
      {"Date", TServerType::stInterBase, "Date"},
      {"DATE NOT NULL", TServerType::stSqlServer, "DATE NOT NULL"},
      {"Varchar(14)", TServerType::stSqlServer, "Varchar(14)"},
  };
  for (const TypeCase& c : cases) {
    EXPECT_EQ(TDBStrukturUpdateBase::MapType(QString::fromUtf8(c.type), c.server),
              QString::fromUtf8(c.expected))
        << c.type << " on " << int(c.server);
  }
}

struct TextCase {
  const char* name;
  TServerType server;
  std::function<void(TDBStrukturUpdateBase&)> operation;
  const char* expected;
};

TEST(StructureEngineTexts, StatementTexts) {
  using E = TDBStrukturUpdateBase;
  const auto fk = [](const char* onDelete) {
    return [onDelete](E& e) {
      e.AddForeignKey(QStringLiteral("A"), QStringLiteral("FK_A"), QStringLiteral("B_ID"),
                      QStringLiteral("B"), QStringLiteral("ID"), QString::fromUtf8(onDelete));
    };
  };
  // The plain text has no "on delete" line. "no action" in various letter cases, with or without
  // blanks around it, gives the same text as an empty rule.
  const char* const fkPlain =
      "Alter Table A\n add constraint FK_A\n foreign key (B_ID)\n references B(ID)\n";
  // Where an operation is listed for several servers, the rows pin down the difference: DROP C
  // against DROP COLUMN C on Oracle, three forms of the rename, and IDENTITY(1,1) on SQL Server
  // but not on InterBase.
  const TextCase cases[] = {
      {"fk empty", TServerType::stInterBase, fk(""), fkPlain},
      {"fk no action", TServerType::stInterBase, fk("no action"), fkPlain},
      {"fk blanks", TServerType::stInterBase, fk(" No Action "), fkPlain},
      {"fk NO ACTION", TServerType::stInterBase, fk("NO ACTION"), fkPlain},
      {"fk cascade", TServerType::stInterBase, fk("CASCADE"),
       "Alter Table A\n add constraint FK_A\n foreign key (B_ID)\n references B(ID)\n on delete "
       "CASCADE\n"},
      {"table", TServerType::stInterBase, [](E& e) { e.CreateTable(QStringLiteral("T")); },
       "Create Table T\n (ID INTEGER NOT NULL, \n  RVS INTEGER)\n"},
      {"alpha table", TServerType::stInterBase,
       [](E& e) { e.CreateTable(QStringLiteral("T"), qdl::TableKey::Alpha); },
       "Create Table T\n (ID Varchar(14) NOT NULL, \n  RVS INTEGER)\n"},
      {"identity on sql server", TServerType::stSqlServer,
       [](E& e) { e.CreateTable(QStringLiteral("T"), qdl::TableKey::IntegerIdentity); },
       "Create Table T\n (ID INTEGER IDENTITY(1,1) NOT NULL, \n  RVS INTEGER)\n"},
      {"identity elsewhere", TServerType::stInterBase,
       [](E& e) { e.CreateTable(QStringLiteral("T"), qdl::TableKey::IntegerIdentity); },
       "Create Table T\n (ID INTEGER NOT NULL, \n  RVS INTEGER)\n"},
      {"drop table", TServerType::stInterBase, [](E& e) { e.DropTable(QStringLiteral("T")); },
       "Drop Table T\n"},
      {"primary key default name", TServerType::stInterBase,
       [](E& e) { e.AddPrimaryKey(QStringLiteral("T"), {}, QStringLiteral("ID")); },
       "Alter Table T\n add constraint PK_T\n primary key (ID)\n"},
      {"add column", TServerType::stSqlServer,
       [](E& e) { e.AddColumn(QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("Date")); },
       "ALTER TABLE T\n ADD D\n DATETIME\n"},
      {"drop column", TServerType::stInterBase,
       [](E& e) { e.DropColumn(QStringLiteral("T"), QStringLiteral("C")); },
       "ALTER TABLE T\n DROP C\n"},
      {"drop column on oracle", TServerType::stOracle,
       [](E& e) { e.DropColumn(QStringLiteral("T"), QStringLiteral("C")); },
       "ALTER TABLE T\n DROP COLUMN C\n"},
      {"index", TServerType::stInterBase,
       [](E& e) {
         e.CreateIndex(QStringLiteral("T"), QStringLiteral("T_IDX1"), QStringLiteral("C"));
       },
       "create index T_IDX1\n on T (C)\n"},
      {"unique index", TServerType::stInterBase,
       [](E& e) {
         e.CreateUniqueIndex(QStringLiteral("T"), QStringLiteral("T_UX"), QStringLiteral("C"));
       },
       "create unique index T_UX\n on T (C)\n"},
      {"update column", TServerType::stInterBase,
       [](E& e) { e.UpdateColumn(QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("0")); },
       "Update T set C = 0\n"},
      {"unique constraint", TServerType::stInterBase,
       [](E& e) { e.AddUniqueConstraint(QStringLiteral("T"), QStringLiteral("VKEY")); },
       "alter table T\n add constraint UK_T UNIQUE (VKEY)\n"},
      {"rename column", TServerType::stInterBase,
       [](E& e) { e.RenameColumn(QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("D")); },
       "ALTER TABLE T ALTER COLUMN C TO D\n"},
      {"rename column on oracle", TServerType::stOracle,
       [](E& e) { e.RenameColumn(QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("D")); },
       "ALTER TABLE T\n RENAME COLUMN C TO D\n"},
      {"rename column on sql server", TServerType::stSqlServer,
       [](E& e) { e.RenameColumn(QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("D")); },
       "EXEC sp_rename 'T.C', 'D', 'COLUMN'\n"},
      {"column type", TServerType::stSqlServer,
       [](E& e) {
         e.AlterColumnType(QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("Date"));
       },
       "alter table T\n alter C type Date\n"},
  };
  for (const TextCase& c : cases) {
    // A dry run puts the text into the log and needs no connection, hence nullptr. SetDryRun also
    // fixes the server type whose syntax is used, so it has to come before the operation.
    TDBStrukturUpdateBase engine(nullptr, QStringLiteral("Version"));
    engine.SetDryRun(true, c.server);
    c.operation(engine);
    // Each operation must give exactly one entry. Its prefix shows structure number 0, since no
    // version table has been read.
    ASSERT_EQ(engine.GetStatementLog().size(), 1) << c.name;
    EXPECT_EQ(engine.GetStatementLog()[0],
              QStringLiteral("(Vs: 0) ") + QString::fromUtf8(c.expected))
        << c.name;
    EXPECT_TRUE(engine.Changed) << c.name;
  }
}

TEST(StructureEngineTexts, ScriptsSplitAtSemicolonsOutsideQuotes) {
  // The semicolon inside the quotes belongs to the value and does not split. Pieces that hold
  // nothing but blanks are dropped, so the three separating semicolons yield two statements,
  // without the line breaks around them.
  EXPECT_EQ(qdl::splitSqlScript(QStringLiteral("create table A (X integer);\n"
                                               "insert into A values (';');  ; \n")),
            (QStringList{QStringLiteral("create table A (X integer)"),
                         QStringLiteral("insert into A values (';')")}));
}

// --- Seats ---

enum class Where { Embedded, Server };

// Runs each seat test on the embedded database and on a server. A seat is a connection of its own
// with its own engine; the seats of a test share the database, the registry and the recording
// dialogs.
class StructureEngineSeats : public StructureEngineTest,
                             public ::testing::WithParamInterface<Where> {
 protected:
  void SetUp() override {
    StructureEngineTest::SetUp();
    if (GetParam() == Where::Server) {
      server = testsupport::TestServerDatabase::create();
      if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
      params = server->params();
    } else {
      params = database.params();
    }
    // The table makes the database an existing one, so that the engines run steps and do not
    // create the final structure from the registry.
    auto setup = db::createConnection(params);
    setup->open();
    setup->executeImmediate(QStringLiteral("create table STEP_RUNS (NUMMER integer)"));
  }

  std::unique_ptr<db::Connection> seat() {
    auto connection = db::createConnection(params);
    connection->open();
    return connection;
  }
  void prepareSteps(TTestStrukturUpdate& engine) {
    // Four structure steps and two data steps: a complete run stores 4/2.
    engine.lastStructure = 3;
    engine.lastData = 1;
    for (int number : {0, 1, 2, 3}) engine.structureSteps[number] = counting(number);
    for (int number : {0, 1}) engine.dataSteps[number] = counting(100 + number);
  }
  // Brings the version table into being at 0/0.
  void createVersionTable() {
    auto connection = seat();
    ASSERT_TRUE(engineOn(*connection)->Execute());
  }

  std::optional<testsupport::TestServerDatabase> server;
  db::ConnectionParams params;
};

TEST_P(StructureEngineSeats, AHeldLockRefusesASecondSeatWithTheMessageAndNoLog) {
  createVersionTable();
  auto holder = seat();
  // The row names a holder and the current time, so with a limit of 30 minutes the lock is still
  // valid.
  holder->executeImmediate(
      QStringLiteral("update Version set WorkInProgress = 1, WorkUser = "
                     "'anderer', WorkSince = CURRENT_TIMESTAMP"));
  // The start in createVersionTable may have left log files; they go now, so that the check below
  // sees those of the refused seat alone.
  for (const QString& file : logFiles()) QFile::remove(dataDir.filePath("DBUpdates/" + file));

  auto connection = seat();
  auto engine = engineOn(*connection);
  prepareSteps(*engine);
  engine->SetLockTimeoutMinutes(30);
  EXPECT_FALSE(engine->Execute());
  EXPECT_TRUE(engine->structureCalls.empty());
  ASSERT_EQ(dialogs->Texts().size(), 1) << dialogs->Texts().join(u'|').toStdString();
  EXPECT_TRUE(dialogs->Texts()[0].startsWith(
      QStringLiteral("Die Datenbank wird gerade Neustrukturiert!\nDie Neustrukturierung läuft an "
                     "einem anderen Arbeitsplatz (anderer) seit ")))
      << dialogs->Texts()[0].toStdString();
  EXPECT_TRUE(logFiles().isEmpty());
  EXPECT_EQ(row(*connection, QStringLiteral("select WorkUser from Version")).value(0),
            QStringLiteral("anderer"));
}

// Stands for the end of a seat's process: no handler of the engine catches it, nothing is
// unlocked.
struct SeatKilled {};

TEST_P(StructureEngineSeats, AKilledHoldersLockIsTakenOverAtTheNextStartAndALiveOneIsNamed) {
  createVersionTable();
  // The holder runs step 0, which reopens its connection, and stops in step 1 as if it hung.
  auto holderConnection = seat();
  auto holder = engineOn(*holderConnection);
  prepareSteps(*holder);
  // Throws before anything is inserted, so step 1 leaves no trace in STEP_RUNS. At this point step
  // 0 is done and counted, and the lock is still set.
  holder->structureSteps[1] = [](TTestStrukturUpdate&) { throw SeatKilled{}; };
  EXPECT_THROW(holder->Execute(), SeatKilled);
  // The server adds the 30 minutes itself, so the expected takeover time comes from the same
  // stored value as the message: a lock set at 14:05 is announced as free for takeover from 14:35.
  const QVariantList lock =
      row(*holderConnection, QStringLiteral("select WorkInProgress, WorkUser, WorkSince, "
                                            "dateadd(30 minute to WorkSince) from Version"));
  ASSERT_EQ(lock.value(0).toInt(), 1);
  const QString format = QStringLiteral("dd.MM.yyyy hh:mm");

  // While its attachment lives, a second seat is refused and told who holds the lock, since
  // when, and from when a start takes it over.
  {
    auto connection = seat();
    auto engine = engineOn(*connection);
    prepareSteps(*engine);
    engine->SetLockTimeoutMinutes(30);
    EXPECT_FALSE(engine->Execute());
    EXPECT_TRUE(engine->structureCalls.empty());
    EXPECT_EQ(
        dialogs->Texts(),
        QStringList{QStringLiteral("Die Datenbank wird gerade Neustrukturiert!\nDie "
                                   "Neustrukturierung läuft an einem anderen Arbeitsplatz "
                                   "(%1) seit %2. Wenn sie bis %3 nicht weiterkommt, "
                                   "übernimmt ein neuer Start die Sperre.")
                        .arg(lock.value(1).toString(), lock.value(2).toDateTime().toString(format),
                             lock.value(3).toDateTime().toString(format))});
  }

  // The seat is killed: its attachments end with its process. The next start takes the lock
  // over at once and finishes the steps.
  holder.reset();
  // Closing ends the holder's attachment. The lock is far younger than 30 minutes, so it is the
  // ended attachment and not the age that lets the next start take it.
  holderConnection->close();
  auto connection = seat();
  auto engine = engineOn(*connection);
  prepareSteps(*engine);
  engine->SetLockTimeoutMinutes(30);
  EXPECT_TRUE(engine->Execute()) << engine->GetStatementLog().join(u'|').toStdString();
  // Still the one message of the refused seat: the takeover is written to the log and not shown.
  EXPECT_EQ(dialogs->Texts().size(), 1) << dialogs->Texts().join(u'|').toStdString();
  EXPECT_EQ(storedNumbers(*connection), std::make_pair(4, 2));
  EXPECT_EQ(engine->GetStatementLog().filter(QStringLiteral("besteht nicht mehr")).size(), 1)
      << engine->GetStatementLog().join(u'|').toStdString();
  EXPECT_EQ(row(*connection, QStringLiteral("select WorkInProgress from Version")).value(0), 0);
  // Step 0 is not repeated, because it was counted before the kill. Step 1 threw before its insert
  // and runs now, so it too shows a single run.
  EXPECT_EQ(stepRuns(*connection), QStringLiteral("0:1 1:1 2:1 3:1 100:1 101:1"));
}

TEST_P(StructureEngineSeats, ARowAnotherSeatIsChangingMeansNoLockWithoutWaiting) {
  createVersionTable();
  auto other = seat();
  // The open transaction keeps the row locked. The rollback comes later on this same thread, so an
  // engine that waited for the row would never return.
  other->startTransaction();
  other->executeImmediate(QStringLiteral("update Version set WorkUser = 'mitten drin'"));

  auto connection = seat();
  auto engine = engineOn(*connection);
  prepareSteps(*engine);
  EXPECT_FALSE(engine->Execute());
  EXPECT_TRUE(engine->structureCalls.empty());
  // The other seat's change is not committed and so cannot be read; the message therefore names no
  // holder and no time.
  EXPECT_EQ(dialogs->Texts(),
            QStringList{QStringLiteral("Die Datenbank wird gerade Neustrukturiert!")});
  other->rollback();
}

TEST_P(StructureEngineSeats, AnOldVersionTableGetsItsLockColumnsAndIsUpdated) {
  // Each seat() here is a temporary that is destroyed at the end of its statement, so neither
  // connection stays open during the update.
  seat()->executeImmediate(
      QStringLiteral("create table Version (UpdateNumber Integer, UpdateNumberData Integer, "
                     "Lastmodification Date)"));
  seat()->executeImmediate(
      QStringLiteral("insert into Version (UpdateNumber, UpdateNumberData) values (0, 0)"));

  auto connection = seat();
  auto engine = engineOn(*connection);
  prepareSteps(*engine);
  EXPECT_TRUE(engine->Execute());
  EXPECT_EQ(storedNumbers(*connection), std::make_pair(4, 2));
  EXPECT_EQ(engine->GetStatementLog().filter(QStringLiteral("Exception")), QStringList{});
  // WorkInProgress, WorkUser, WorkSince, and the holder's attachment and user before any step.
  EXPECT_EQ(engine->GetStatementLog().filter(QStringLiteral(" ADD Work")).size(), 5);
}

TEST_P(StructureEngineSeats, AStaleLockIsTakenOverAndTheLogNamesItsHolder) {
  createVersionTable();
  // Set 31 minutes back against a limit of 30, so the lock has run out by one minute.
  seat()->executeImmediate(
      QStringLiteral("update Version set WorkInProgress = 1, WorkUser = 'abgestuerzt', WorkSince = "
                     "dateadd(-31 minute to CURRENT_TIMESTAMP)"));

  auto connection = seat();
  auto engine = engineOn(*connection);
  prepareSteps(*engine);
  engine->SetLockTimeoutMinutes(30);
  EXPECT_TRUE(engine->Execute());
  EXPECT_EQ(storedNumbers(*connection), std::make_pair(4, 2));
  // The takeover must leave exactly one log entry with the old holder's name, while the user sees
  // no dialog.
  EXPECT_TRUE(engine->GetStatementLog().filter(QStringLiteral("abgestuerzt")).size() == 1)
      << engine->GetStatementLog().join(u'|').toStdString();
  EXPECT_EQ(row(*connection, QStringLiteral("select WorkInProgress from Version")).value(0), 0);
  EXPECT_TRUE(dialogs->Texts().isEmpty());
}

TEST_P(StructureEngineSeats, TwoSeatsStartingAtOnceRunEachStepOnce) {
  createVersionTable();
  // Each thread has a connection and an engine to itself. The seats meet in the version row, which
  // decides who may run the steps, and in the dialogs, which have their own mutex.
  auto connectionA = seat();
  auto connectionB = seat();
  auto engineA = engineOn(*connectionA);
  auto engineB = engineOn(*connectionB);
  prepareSteps(*engineA);
  prepareSteps(*engineB);

  bool resultA = false;
  bool resultB = false;
  std::thread first([&] { resultA = engineA->Execute(); });
  std::thread second([&] { resultB = engineB->Execute(); });
  first.join();
  second.join();

  // The slower seat may be refused, or may come late enough to find the work done and succeed too.
  // Both outcomes are fine; two refusals are not.
  EXPECT_TRUE(resultA || resultB);
  auto check = seat();
  EXPECT_EQ(storedNumbers(*check), std::make_pair(4, 2));
  EXPECT_EQ(stepRuns(*check), QStringLiteral("0:1 1:1 2:1 3:1 100:1 101:1"));
  // A refused seat says so; no other message.
  for (const QString& text : dialogs->Texts())
    EXPECT_TRUE(text.startsWith(QStringLiteral("Die Datenbank wird gerade Neustrukturiert!")))
        << text.toStdString();
}

TEST_P(StructureEngineSeats, SeatsStartingTogetherOnAnOriginalVersionTableRunEachStepOnce) {
  // The version table as every database of the older program has it: no lock time stamp.
  seat()->executeImmediate(
      QStringLiteral("create table Version (UpdateNumber Integer, UpdateNumberData Integer, "
                     "Lastmodification Date, WorkInProgress SmallInt, WorkUser varchar(200), "
                     "LastConnectionString VarChar(200))"));
  seat()->executeImmediate(
      QStringLiteral("insert into Version (UpdateNumber, UpdateNumberData, WorkInProgress) "
                     "values (0, 0, 0)"));

  constexpr int kSeats = 3;
  std::vector<std::unique_ptr<db::Connection>> connections;
  // Declared after the connections and so destroyed before them, since each engine points to its
  // connection.
  std::vector<std::unique_ptr<TTestStrukturUpdate>> engines;
  for (int i = 0; i < kSeats; ++i) {
    connections.push_back(seat());
    engines.push_back(engineOn(*connections.back()));
    prepareSteps(*engines.back());
  }
  std::mutex mutex;
  QStringList raised;
  std::vector<std::thread> threads;
  for (int i = 0; i < kSeats; ++i) {
    // i is captured by value, because the loop goes on changing it while the threads start. The
    // rest is taken by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, i] {
      // An exception that left a thread would end the whole test program, so it is caught here and
      // kept for the main thread to check.
      try {
        engines[static_cast<std::size_t>(i)]->Execute();
      } catch (const std::exception& error) {
        std::lock_guard lock(mutex);
        raised << QString::fromUtf8(error.what());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  // No seat may throw, even when several of them find the same lock columns missing at the same
  // moment.
  EXPECT_EQ(raised, QStringList{});
  // A refused seat says so; no other message.
  for (const QString& text : dialogs->Texts())
    EXPECT_TRUE(text.startsWith(QStringLiteral("Die Datenbank wird gerade Neustrukturiert!")))
        << text.toStdString();
  // Whatever the race left to do, the next start does, and no step ran twice.
  auto connection = seat();
  auto last = engineOn(*connection);
  prepareSteps(*last);
  EXPECT_TRUE(last->Execute());
  EXPECT_EQ(storedNumbers(*connection), std::make_pair(4, 2));
  EXPECT_EQ(stepRuns(*connection), QStringLiteral("0:1 1:1 2:1 3:1 100:1 101:1"));
}

// GoogleTest makes this the last part of the test's name, which has to be unique for each
// parameter and may hold only letters, digits and underscores.
std::string whereName(const ::testing::TestParamInfo<Where>& param) {
  return param.param == Where::Server ? "Server" : "Embedded";
}

INSTANTIATE_TEST_SUITE_P(StructureEngine, StructureEngineSeats,
                         ::testing::Values(Where::Embedded, Where::Server), whereName);

}  // namespace test_structure_engine
