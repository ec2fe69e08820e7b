// The program and its backup run by an ordinary user, not root: the embedded engine's lock and
// temporary folders have to be the user's own. The test switches to the system account that
// scripts/test makes (QDL_TEST_UNPRIVILEGED_USER) and so needs root. The account runs its own
// copies of the programs in a folder it can enter, wherever the checkout lies.

#include "base/uCommon.h"
#include "base/uDataPaths.h"
#include "framework/sql/uLocalDatabase.h"
#include "shell/uGbak.h"
#include "shell/uOperator.h"
#include "tests/shell/StartupTestSupport.h"
#include "tests/support/RecordConfig.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

#include <sys/stat.h>

#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace test_unprivileged_user {

struct Account {
  uid_t uid;
  gid_t gid;
  QString name;
};

std::optional<Account> testAccount() {
  const QByteArray name = qgetenv("QDL_TEST_UNPRIVILEGED_USER");
  if (name.isEmpty()) return std::nullopt;
  const passwd* entry = getpwnam(name.constData());
  if (!entry || entry->pw_uid == 0) return std::nullopt;
  return Account{entry->pw_uid, entry->pw_gid, QString::fromLocal8Bit(name)};
}

bool chownTree(const QString& top, const Account& account) {
  if (::chown(QFile::encodeName(top).constData(), account.uid, account.gid) != 0) return false;
  QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    if (::lchown(QFile::encodeName(it.next()).constData(), account.uid, account.gid) != 0)
      return false;
  }
  return true;
}

// The environment of a session of that user: its own home and temporary folder, none of the test
// process's Firebird settings.
QProcessEnvironment userEnvironment(const Account& account, const QString& home,
                                    const QString& config, const QString& temp) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name :
       {"FIREBIRD", "FIREBIRD_LOCK", "FIREBIRD_TMP", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
        "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "QUENDORLAST_DATA_DIR", "ISC_USER", "ISC_PASSWORD"})
    environment.remove(QLatin1String(name));
  environment.insert(QStringLiteral("HOME"), home);
  environment.insert(QStringLiteral("TMPDIR"), temp);
  environment.insert(QStringLiteral("USER"), account.name);
  environment.insert(QStringLiteral("LOGNAME"), account.name);
  environment.insert(QStringLiteral("QUENDORLAST_CONFIG_DIR"), config);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return environment;
}

struct ProcessRun {
  bool finished = false;
  int exitCode = -1;
  QString output;
};

// Runs in `folder`: the test's own working folder may be closed to the account.
ProcessRun runAs(const Account& account, const QProcessEnvironment& environment,
                 const QString& folder, const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(folder);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral("setpriv"),
                QStringList{QStringLiteral("--reuid=%1").arg(account.uid),
                            QStringLiteral("--regid=%1").arg(account.gid),
                            QStringLiteral("--clear-groups"), program} +
                    arguments);
  ProcessRun run;
  if (!process.waitForStarted()) return run;
  run.finished = process.waitForFinished(60000);
  if (!run.finished) process.kill();
  process.waitForFinished();
  run.exitCode = process.exitCode();
  run.output = QString::fromUtf8(process.readAll());
  return run;
}

// The first of the run's temporary folder and the system's that the account can enter: the
// checkout, and with it the build and the run's folders, may lie where it cannot (below a home
// closed to others, in a private folder of root's).
QString folderForTheAccount(const Account& account) {
  for (const QString& candidate : {QDir::tempPath(), QStringLiteral("/tmp")}) {
    const ProcessRun entered =
        runAs(account, QProcessEnvironment::systemEnvironment(), QStringLiteral("/"),
              QStringLiteral("test"), {QStringLiteral("-x"), candidate});
    if (entered.finished && entered.exitCode == 0) return candidate;
  }
  return {};
}

// A copy of the program file in `folder`, which the account may run.
bool placeProgram(const QString& program, const QString& folder) {
  const QString copy = QDir(folder).filePath(QFileInfo(program).fileName());
  return QFile::copy(program, copy) &&
         QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadOther | QFile::ExeOther);
}

// A sanitized build names its suppression files in the sanitizers' options; the account gets
// copies in `folder`, since the checkout's own may lie where it cannot read them.
bool placeSanitizerFiles(QProcessEnvironment& environment, const QString& folder) {
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
    const QString variable = QLatin1String(name);
    if (!environment.contains(variable)) continue;
    QStringList options = environment.value(variable).split(QLatin1Char(':'));
    for (QString& option : options) {
      static const QLatin1String key("suppressions=");
      if (!option.startsWith(key)) continue;
      const QString file = option.mid(key.size());
      const QString copy =
          QDir(folder).filePath(QString::fromLatin1(name) + u'-' + QFileInfo(file).fileName());
      if (!QFile::exists(copy) && !QFile::copy(file, copy)) return false;
      QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
      option = key + copy;
    }
    environment.insert(variable, options.join(QLatin1Char(':')));
  }
  return true;
}

TEST(UnprivilegedUser, StartsTheProgramAndBacksUpItsDatabase) {
  if (geteuid() != 0) GTEST_SKIP() << "switching to another user needs root";
  const std::optional<Account> account = testAccount();
  if (!account)
    GTEST_SKIP() << "QDL_TEST_UNPRIVILEGED_USER names no ordinary user (scripts/test makes one)";
  shelltest::TestApplication();
  const QString reachable = folderForTheAccount(*account);
  if (reachable.isEmpty())
    GTEST_SKIP() << "the account " << account->name.toStdString()
                 << " can enter neither the run's temporary folder nor /tmp";
  // Everything the account runs and uses lies there, the programs too.
  QTemporaryDir top(reachable + QStringLiteral("/unprivileged-XXXXXX"));
  ASSERT_TRUE(top.isValid());
  const QString home = top.filePath(QStringLiteral("home"));
  const QString config = top.filePath(QStringLiteral("config"));
  const QString data = top.filePath(QStringLiteral("data"));
  const QString temp = top.filePath(QStringLiteral("tmp"));
  const QString programs = top.filePath(QStringLiteral("bin"));
  for (const QString& folder : {home, config, data, temp, programs})
    ASSERT_TRUE(QDir().mkpath(folder));
  const QString program = QStringLiteral(QDL_PROGRAM_FILE);
  const QString testProgram = QCoreApplication::applicationFilePath();
  for (const QString& file : {program, testProgram})
    ASSERT_TRUE(placeProgram(file, programs)) << file.toStdString();

  // The program's structure, the user as operator with automatic login, and a company.
  const QString databaseFile = data + QStringLiteral("/quendorlast.fdb");
  ASSERT_TRUE(QFile::copy(startuptest::TemplateDatabase().path(), databaseFile));
  QFile::setPermissions(databaseFile, QFile::ReadOwner | QFile::WriteOwner);
  {
    db::ConnectionParams params = startuptest::TemplateDatabase().params();
    params.database = databaseFile;
    auto connection = db::createConnection(params);
    connection->open();
    connection->executeImmediate(
        QStringLiteral("update Version set LastConnectionString = '%1'").arg(databaseFile));
    testsupport::UseForRecords(connection.get());
    auto op = qdl::createRecord<TOperator>(connection.get());
    op->Reset();
    op->VKey = account->name.toUpper().left(16);
    op->Name = QStringLiteral("Ohne Vorrechte");
    op->Supervisor = 1;
    op->DoAutoLogin = true;
    ASSERT_EQ(op->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    connection->executeImmediate(
        QStringLiteral("insert into FIRMA (ID, VKEY, RVS, MASKENBEZ, NAME1, LFDJAHR) values "
                       "(gen_id(G_COMMON_ID, 1), 'QDL', 1, 'Quendorlast Test', "
                       "'Quendorlast Test', extract(year from current_date))"));
    op.reset();
    connection->close();
    BaseConfig = TBaseConfig{};
  }
  const auto writeConfig = [&](const QString& name, const QByteArray& content) {
    QFile file(QDir(config).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  };
  writeConfig(QStringLiteral("Setting.Ini"),
              "[Datenbanken]\nQuendorlast.ib=" + databaseFile.toUtf8() + "\n");
  writeConfig(QStringLiteral("Quendorlast.ini"), {});
  ASSERT_TRUE(chownTree(top.path(), *account));

  QProcessEnvironment environment = userEnvironment(*account, home, config, temp);
  ASSERT_TRUE(placeSanitizerFiles(environment, programs));
  const ProcessRun started =
      runAs(*account, environment, home, QDir(programs).filePath(QFileInfo(program).fileName()),
            {QStringLiteral("--data-dir"), data, QStringLiteral("--no-splash"),
             QStringLiteral("--quit-when-shown")});
  ASSERT_TRUE(started.finished) << started.output.toStdString();
  EXPECT_EQ(started.exitCode, 0) << started.output.toStdString();

  // The backup, by the program's own routine, in a process of that user's holding the database
  // open as the program does.
  QProcessEnvironment childEnvironment = environment;
  childEnvironment.insert(QStringLiteral("QDL_UNPRIVILEGED_DATA"), data);
  const ProcessRun backup = runAs(*account, childEnvironment, home,
                                  QDir(programs).filePath(QFileInfo(testProgram).fileName()),
                                  {QStringLiteral("--gtest_also_run_disabled_tests"),
                                   QStringLiteral("--gtest_filter=UnprivilegedUser.DISABLED_*")});
  ASSERT_TRUE(backup.finished) << backup.output.toStdString();
  EXPECT_EQ(backup.exitCode, 0) << backup.output.toStdString();
  EXPECT_TRUE(backup.output.contains(QStringLiteral("[  PASSED  ] 1 test")))
      << backup.output.toStdString();
  const QFileInfo archive(data + QStringLiteral("/sicherung.fbk"));
  EXPECT_GT(archive.size(), 0);
  EXPECT_EQ(archive.ownerId(), account->uid);

  // The engine's lock files went to a folder of the user's own, closed to others.
  struct stat info {};
  const QByteArray folder = "/tmp/quendorlast-firebird-" + QByteArray::number(account->uid);
  ASSERT_EQ(::lstat(folder.constData(), &info), 0);
  EXPECT_EQ(info.st_uid, account->uid);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Run only by the case above, as the other user: the backup of the database the program left.
TEST(UnprivilegedUser, DISABLED_BacksUpTheDatabaseItHoldsOpen) {
  const QString data = qEnvironmentVariable("QDL_UNPRIVILEGED_DATA");
  ASSERT_FALSE(data.isEmpty());
  shelltest::TestApplication();
  qdl::setDataFolder(data);
  bool created = true;
  const db::ConnectionParams params =
      qdl::prepareLocalDatabase(data + QStringLiteral("/quendorlast.fdb"), &created);
  ASSERT_FALSE(created);
  auto connection = db::createConnection(params);
  connection->open();
  const QString backup = data + QStringLiteral("/sicherung.fbk");
  EXPECT_EQ(RunGbak(params.database, backup, qdl::GbakMode::Backup, {}, qdl::gbakLoginOf(params)),
            0)
      << GbakErrorText.toStdString();
  connection->close();
}

}  // namespace test_unprivileged_user
