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
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace test_firebird_root {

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

TEST(FirebirdRootTest, LockAndTemporaryFilesGoToAFolderOfTheUsersOwn) {
  testsupport::firebirdRoot();
  const QString folder = db::firebirdUserFolder();
  EXPECT_EQ(folder, QStringLiteral("/tmp/quendorlast-firebird-%1").arg(geteuid()));
  const QFileInfo info(folder);
  EXPECT_TRUE(info.isDir() && !info.isSymLink());
  EXPECT_EQ(info.ownerId(), geteuid());
  EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                  QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());
  // Set for the engine of this process and whatever it starts.
  EXPECT_EQ(qEnvironmentVariable("FIREBIRD_LOCK"), folder);
  EXPECT_EQ(qEnvironmentVariable("FIREBIRD_TMP"), folder);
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
