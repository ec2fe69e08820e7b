// The private Firebird root: its files, its repair, and what it is for: other processes
// (gbak here) open a database file that this process holds.

#include "platform/sql/FbConnection_p.h"
#include "platform/sql/FirebirdRoot.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QSysInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <unistd.h>

namespace test_firebird_root {

// A real folder (no link) of this user's, closed to others.
bool isClosedFolderOfOurs(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

QString readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(FirebirdRootTest, PreparesConfigAndLinksAndRepairsThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = QFileInfo(dir.path()).canonicalFilePath();
  db::prepareFirebirdRoot(root, 3055);

  const QString conf = readFile(root + "/firebird.conf");
  for (const QString& line :
       {QStringLiteral("ServerMode = SuperClassic"), QStringLiteral("RemoteServicePort = 3055"),
        QStringLiteral("RemoteBindAddress = 127.0.0.1"),
        "SecurityDatabase = " + root + "/security3.fdb"}) {
    EXPECT_TRUE(conf.contains(line + "\n")) << line.toStdString() << " missing in\n"
                                            << conf.toStdString();
  }
  EXPECT_TRUE(QFileInfo::exists(root + "/databases.conf"));
  const QString system = db::systemFirebirdDir();
  for (const char* entry : {"firebird.msg", "intl", "plugins", "lib", "plugins.conf"}) {
    const QFileInfo link(root + "/" + entry);
    EXPECT_TRUE(link.isSymLink()) << entry;
    EXPECT_EQ(link.symLinkTarget(), system + "/" + entry);
  }

  // A lost link and a link gone stale are put right; firebird.conf follows a new port.
  ASSERT_TRUE(QFile::remove(root + "/plugins"));
  ASSERT_TRUE(QFile::remove(root + "/intl"));
  ASSERT_TRUE(QFile::link(root + "/nowhere", root + "/intl"));
  db::prepareFirebirdRoot(root, 3066);
  EXPECT_EQ(QFileInfo(root + "/plugins").symLinkTarget(), system + "/plugins");
  EXPECT_EQ(QFileInfo(root + "/intl").symLinkTarget(), system + "/intl");
  EXPECT_TRUE(readFile(root + "/firebird.conf").contains("RemoteServicePort = 3066\n"));

  // Two roots never share an IPC name.
  QTemporaryDir other;
  db::prepareFirebirdRoot(other.path());
  auto ipcLine = [](const QString& text) {
    const qsizetype start = text.indexOf("IpcName");
    return text.mid(start, text.indexOf('\n', start) - start);
  };
  EXPECT_NE(ipcLine(readFile(root + "/firebird.conf")),
            ipcLine(readFile(other.path() + "/firebird.conf")));
}

TEST(FirebirdRootTest, ClientCannotMoveToAnotherRootOnceStarted) {
  testsupport::TestDatabase database;  // the client runs now, on the test root
  QString started;
  ASSERT_TRUE(db::firebirdClientStarted(&started));
  EXPECT_EQ(QFileInfo(started).canonicalFilePath(),
            QFileInfo(testsupport::firebirdRoot()).canonicalFilePath());

  QTemporaryDir other;
  db::prepareFirebirdRoot(other.path());
  EXPECT_THROW(db::useFirebirdRoot(other.path()), std::logic_error);
  EXPECT_NO_THROW(db::useFirebirdRoot(testsupport::firebirdRoot()));
}

// The folders this process was started with, before anything set them.
const QString kLockFolderGiven = qEnvironmentVariable("FIREBIRD_LOCK");
const QString kTemporaryFolderGiven = qEnvironmentVariable("FIREBIRD_TMP");

TEST(FirebirdRootTest, LockAndTemporaryFilesGoToAFolderOfTheUsersOwn) {
  testsupport::firebirdRoot();
  const QString folder = db::firebirdUserFolder();
  // The shared name, unless this user's own place was taken into use before.
  EXPECT_TRUE(folder == QStringLiteral("/tmp/quendorlast-firebird-%1").arg(geteuid()) ||
              folder == db::detail::firebirdFallbackFolder())
      << folder.toStdString();
  EXPECT_TRUE(isClosedFolderOfOurs(folder));
  // Set for the engine of this process and whatever it starts, unless given from outside: a
  // folder set there stays.
  EXPECT_EQ(qEnvironmentVariable("FIREBIRD_LOCK"),
            kLockFolderGiven.isEmpty() ? folder : kLockFolderGiven);
  EXPECT_EQ(qEnvironmentVariable("FIREBIRD_TMP"),
            kTemporaryFolderGiven.isEmpty() ? folder : kTemporaryFolderGiven);
  // A test run has its own, not the account's, which every other Firebird program of the
  // account shares.
  const QString run = qEnvironmentVariable("QDL_TEST_RUN_DIR");
  if (!run.isEmpty()) {
    EXPECT_TRUE(kLockFolderGiven.startsWith(run + u'/')) << kLockFolderGiven.toStdString();
    EXPECT_TRUE(isClosedFolderOfOurs(kLockFolderGiven));
  }
}

// The loopback server and an embedded engine open one database file at once (SuperClassic) only
// while they share a lock folder: a row the server's seat holds is held for the embedded one too.
TEST(FirebirdRootTest, TheServerAndAnEmbeddedEngineOnOneFileShareTheirLocks) {
  auto server = testsupport::TestServerDatabase::create();
  if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
  server->execute("create table held (id integer not null primary key, n integer)");
  server->execute("insert into held (id, n) values (1, 0)");
  auto remote = server->connect();
  remote->startTransaction();
  remote->executeImmediate("update held set n = 1 where id = 1");

  db::ConnectionParams local = server->params();
  local.database = server->filePath();
  local.password.clear();
  db::FbConnection embedded(local);
  embedded.open();
  db::TransactionOptions noWait;
  noWait.wait = false;
  embedded.startTransaction(noWait);
  try {
    embedded.executeImmediate("update held set n = 2 where id = 1");
    ADD_FAILURE() << "the embedded engine did not see the server's lock";
  } catch (const db::SqlError& error) {
    EXPECT_TRUE(error.isConflict()) << error.message().toStdString();
  }
  embedded.rollback();
  remote->commit();
  embedded.startTransaction();
  auto row = embedded.prepare("select n from held where id = 1");
  row->open();
  ASSERT_TRUE(row->next());
  EXPECT_EQ(row->value(0).toInt(), 1) << "the server's commit is seen";
  row->close();
  embedded.commit();
}

// Another local user can take the shared name first; the user's own place serves instead, and
// every later process of the user finds it again, also once the name is free.
TEST(FirebirdRootTest, LockFolderNameTakenByOthersGivesWayToThePlaceOfTheUsersOwn) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString elsewhere = temp.filePath(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  enum class Plant { OthersFolder, LinkToOurFolder, DanglingLink, File };
  const struct {
    const char* name;
    Plant plant;
  } cases[] = {
      {"another user's folder", Plant::OthersFolder},
      {"a link to a folder of ours", Plant::LinkToOurFolder},
      {"a dangling link", Plant::DanglingLink},
      {"a file", Plant::File},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString shared = temp.filePath(QStringLiteral("quendorlast-firebird-%1").arg(++n));
    const QString fallback =
        temp.filePath(QStringLiteral("home%1/.local/share/Quendorlast/lock").arg(n));
    const QByteArray sharedName = QFile::encodeName(shared);
    switch (c.plant) {
      case Plant::OthersFolder:
        if (geteuid() != 0) {
          std::cout << "planting another user's folder needs root\n";
          continue;
        }
        ASSERT_EQ(::mkdir(sharedName.constData(), 0777), 0);
        ASSERT_EQ(::chown(sharedName.constData(), 65534, 65534), 0);
        break;
      case Plant::LinkToOurFolder:
        ASSERT_TRUE(QFile::link(elsewhere, shared));
        break;
      case Plant::DanglingLink:
        ASSERT_TRUE(QFile::link(temp.filePath(QStringLiteral("nowhere")), shared));
        break;
      case Plant::File:
        ASSERT_TRUE(QFile(shared).open(QIODevice::WriteOnly));
        break;
    }
    EXPECT_EQ(db::detail::chooseFirebirdUserFolder(shared, fallback), fallback);
    EXPECT_TRUE(isClosedFolderOfOurs(fallback));
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("nowhere"))));
    // A second instance, and one after the name was freed, meet the first on the same folder.
    EXPECT_EQ(db::detail::chooseFirebirdUserFolder(shared, fallback), fallback);
    ASSERT_EQ(::remove(sharedName.constData()), 0);
    EXPECT_EQ(db::detail::chooseFirebirdUserFolder(shared, fallback), fallback);
    EXPECT_FALSE(QFileInfo::exists(shared));
  }

  // A free name is made and used, the other place left alone; a folder of ours open to others is
  // closed.
  const QString shared = temp.filePath(QStringLiteral("frei"));
  const QString fallback = temp.filePath(QStringLiteral("unbenutzt"));
  EXPECT_EQ(db::detail::chooseFirebirdUserFolder(shared, fallback), shared);
  EXPECT_TRUE(isClosedFolderOfOurs(shared));
  EXPECT_FALSE(QFileInfo::exists(fallback));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
  EXPECT_EQ(db::detail::chooseFirebirdUserFolder(shared, fallback), shared);
  EXPECT_TRUE(isClosedFolderOfOurs(shared));

  // With both places taken the program says so, in German, naming both.
  const QString takenShared = temp.filePath(QStringLiteral("belegt"));
  const QString takenFallback = temp.filePath(QStringLiteral("auch-belegt"));
  ASSERT_TRUE(QFile::link(elsewhere, takenShared));
  ASSERT_TRUE(QFile::link(elsewhere, takenFallback));
  try {
    db::detail::chooseFirebirdUserFolder(takenShared, takenFallback);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    const QString text = QString::fromUtf8(error.what());
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "Für die Sperrdateien der Datenbank lässt sich kein eigener Ordner einrichten: ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(takenShared) && text.contains(takenFallback)) << text.toStdString();
  }
  EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

// The user's own place: the runtime folder when it is the user's and closed, else the data folder.
TEST(FirebirdRootTest, OwnLockPlaceIsTheRuntimeFolderWhenItIsClosedElseTheDataFolder) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString runtime = temp.filePath(QStringLiteral("run"));
  const QString data = temp.filePath(QStringLiteral("data"));
  const QString home = temp.filePath(QStringLiteral("home"));
  ASSERT_TRUE(QDir().mkpath(runtime));
  const QString host = QSysInfo::machineHostName();
  const struct {
    const char* name;
    QFile::Permissions runtimeMode;
    QString runtime;
    QString dataHome;
    QString expected;
  } cases[] = {
      {"runtime folder closed to others", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner,
       runtime, data, runtime + QStringLiteral("/quendorlast-firebird")},
      {"runtime folder open to others",
       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther,
       runtime, data, data + QStringLiteral("/Quendorlast/firebird-lock-") + host},
      {"no runtime folder, a relative data folder",
       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, QString(), QStringLiteral("relativ"),
       home + QStringLiteral("/.local/share/Quendorlast/firebird-lock-") + host},
  };
  const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
  const QByteArray savedData = qgetenv("XDG_DATA_HOME");
  const QByteArray savedHome = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(home));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QFile::setPermissions(runtime, c.runtimeMode));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(c.runtime));
    qputenv("XDG_DATA_HOME", QFile::encodeName(c.dataHome));
    EXPECT_EQ(db::detail::firebirdFallbackFolder(), c.expected);
  }
  const auto restore = [](const char* name, const QByteArray& value) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  };
  restore("XDG_RUNTIME_DIR", savedRuntime);
  restore("XDG_DATA_HOME", savedData);
  restore("HOME", savedHome);
  EXPECT_TRUE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) ==
              QStringList{"run"});
}

// Runs a Firebird tool on the test root; returns its exit code, printing its output.
int runTool(const QString& tool, const QStringList& arguments) {
  const QString program = QStandardPaths::findExecutable(tool);
  EXPECT_FALSE(program.isEmpty()) << tool.toStdString() << " is not installed";
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("FIREBIRD", testsupport::firebirdRoot());
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(120000)) {
    process.kill();
    ADD_FAILURE() << tool.toStdString() << " did not finish";
    return -1;
  }
  const QByteArray output = process.readAll();
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    ADD_FAILURE() << tool.toStdString() << " failed:\n" << output.toStdString();
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TEST(FirebirdRootTest, GbakBacksUpADatabaseThisProcessHoldsOpen) {
  testsupport::TestDatabase database;
  database.execute("create table note (id integer not null primary key, text varchar(40))");
  database.execute("insert into note (id, text) values (1, 'Gesichert – ß')");

  // Held open with a running transaction and an open cursor while gbak works.
  auto connection = database.connect();
  connection->startTransaction();
  connection->executeImmediate("insert into note (id, text) values (2, 'nicht bestätigt')");
  auto cursor = connection->prepare("select id from note");
  cursor->open();

  QTemporaryDir folder;
  const QString backup = folder.filePath("backup.fbk");
  const QString restored = folder.filePath("restored.fdb");
  ASSERT_EQ(runTool("gbak", {"-b", "-user", "SYSDBA", database.path(), backup}), 0);
  ASSERT_EQ(runTool("gbak", {"-c", "-user", "SYSDBA", backup, restored}), 0);
  connection->rollback();

  db::ConnectionParams params = database.params();
  params.database = restored;
  db::FbConnection copy(params);
  copy.open();
  auto rows = copy.prepare("select id, text from note order by id");
  rows->open();
  ASSERT_TRUE(rows->next());
  EXPECT_EQ(rows->value("text"), QVariant(QStringLiteral("Gesichert – ß")));
  EXPECT_FALSE(rows->next());  // the uncommitted row is not in the backup
}

// SIGTERM (a logout, a `kill`) leaves the engine up for the orderly end: by default the client
// would shut its engine down and leave the program running without a database. The client calls
// the handler at most once; it may not call it at all when the signal comes before its shutdown
// thread first runs (a race in the client, seen under load), and then the engine stays up too.
// The signal wakes the client's own shutdown thread, whose locking a thread sanitizer cannot see
// (the client is not instrumented): cases run after it in the same process may be reported as
// racing in memory they share with it. CTest runs each case in a process of its own.
TEST(FirebirdRootTest, TerminationSignalKeepsTheEngineAndCallsTheHandlerAtMostOnce) {
  testsupport::TestDatabase database;
  auto connection = database.connect();
  std::atomic<int> calls = 0;
  db::setTerminationRequestHandler([&calls] { ++calls; });
  std::raise(SIGTERM);
  QDeadlineTimer deadline(10000);
  while (calls.load() == 0 && !deadline.hasExpired()) QThread::msleep(10);
  db::setTerminationRequestHandler({});
  EXPECT_LE(calls.load(), 1);
  auto statement = connection->prepare(QStringLiteral("select 1 from rdb$database"));
  statement->open();
  ASSERT_TRUE(statement->next());
  EXPECT_EQ(statement->value(0).toInt(), 1);
}

}  // namespace test_firebird_root
