// The real program on a prepared database (automatic login, a company): it starts up to its main
// window with its nine menus and default buttons (their captions whole), saves it as PNG beside
// the tests and describes it. Runs under Xvfb where xvfb-run is installed, else on the offscreen
// platform. And the real program ending on a terminate request, and starting in a folder with
// umlauts whatever locales the machine has.

#include "base/uCommon.h"
#include "shell/uOperator.h"
#include "tests/shell/StartupTestSupport.h"
#include "tests/support/RecordConfig.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QImage>

#include <sys/inotify.h>
#include <sys/syscall.h>

#include <csignal>
#include <poll.h>
#include <unistd.h>

namespace test_startup_screenshot {

// The main window's menus, and the actions of the button bar an operator starts with.
const QStringList kMainMenus = {
    "Datei",  "Stammdaten", "Mitgliedschaft", "Dienste", "Personalverwaltung",
    "Listen", "Optionen",   "Fenster",        "Hilfe"};
const QStringList kDefaultButtons = {"AcMitgliedschaft_Verwalten", "acAbout", "acEnde"};
// Their captions as shown: whole, on buttons as wide as they need.
const QStringList kDefaultButtonTexts = {"Mitgliedschaft verwalten", "Informationen", "Ende"};

// A copy of the program's structure at `file`, with the account of this session as operator
// with automatic login where asked, and a company where asked; the program is to find it at
// `placedAt` where that is given (a copy made afterwards), else at `file`.
void PrepareDatabase(const QString& file, bool withOperator, bool withCompany,
                     const QString& placedAt = {}) {
  ASSERT_TRUE(QFile::copy(startuptest::TemplateDatabase().path(), file));
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  db::ConnectionParams params = startuptest::TemplateDatabase().params();
  params.database = file;
  auto connection = db::createConnection(params);
  connection->open();
  // The copy is where the program will find it; the structure update would warn otherwise.
  connection->executeImmediate(QStringLiteral("update Version set LastConnectionString = '%1'")
                                   .arg(placedAt.isEmpty() ? file : placedAt));
  if (withOperator) {
    testsupport::UseForRecords(connection.get());
    auto op = qdl::createRecord<TOperator>(connection.get());
    op->Reset();
    op->VKey = GetWindowsUserName().toUpper();
    op->Name = QStringLiteral("Bildschirmfoto");
    op->Supervisor = 1;
    op->DoAutoLogin = true;
    ASSERT_EQ(op->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  }
  if (withCompany)
    connection->executeImmediate(
        QStringLiteral("insert into FIRMA (ID, VKEY, RVS, MASKENBEZ, NAME1, LFDJAHR) values "
                       "(gen_id(G_COMMON_ID, 1), 'QDL', 1, 'Quendorlast Test', "
                       "'Quendorlast Test', extract(year from current_date))"));
  connection->close();
  BaseConfig = TBaseConfig{};
}

TEST(StartupScreenshot, ProgramShowsItsMainWindow) {
  shelltest::TestApplication();
  QTemporaryDir config;
  QTemporaryDir data;
  ASSERT_TRUE(config.isValid() && data.isValid());

  // The program's structure, the account of this session as operator with automatic login, and
  // a company.
  const QString databaseFile = data.filePath(QStringLiteral("screenshot.fdb"));
  ASSERT_NO_FATAL_FAILURE(PrepareDatabase(databaseFile, true, true));
  auto writeConfig = [&](const QString& name, const QByteArray& content) {
    QFile file(QDir(config.path()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  };
  writeConfig(QStringLiteral("Setting.Ini"),
              "[Datenbanken]\nQuendorlast.ib=" + databaseFile.toUtf8() + "\n");
  writeConfig(QStringLiteral("Quendorlast.ini"), {});

  const QString picture = QStringLiteral(QDL_SCREENSHOT_DIR "/mainwindow.png");
  QFile::remove(picture);
  const QStringList arguments = {QStringLiteral("--data-dir"), data.path(),
                                 QStringLiteral("--screenshot"), picture};
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QUENDORLAST_CONFIG_DIR"), config.path());
  QProcess program;
  const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfbRun.isEmpty()) {
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProgram(QStringLiteral(QDL_PROGRAM_FILE));
    program.setArguments(arguments);
  } else {
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProgram(xvfbRun);
    program.setArguments(QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                                     QStringLiteral("-screen 0 1280x1024x24"),
                                     QStringLiteral(QDL_PROGRAM_FILE)} +
                         arguments);
  }
  program.setProcessEnvironment(environment);
  // The company has no year of its own: the caption shows the program's, of the day it started
  // (before or after a New Year's midnight during the run).
  const int yearBefore = QDate::currentDate().year();
  program.start();
  ASSERT_TRUE(program.waitForStarted());
  const bool finished = program.waitForFinished(180000);
  if (!finished) program.kill();
  const QString output = QString::fromUtf8(program.readAllStandardOutput());
  const QString errors = QString::fromUtf8(program.readAllStandardError());
  ASSERT_TRUE(finished) << errors.toStdString();
  ASSERT_EQ(program.exitCode(), 0) << output.toStdString() << errors.toStdString();

  QString caption;
  QStringList menus;
  QStringList buttons;
  QStringList buttonTexts;
  QStringList cut;
  for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
    if (line.startsWith(QLatin1String("caption: "))) caption = line.mid(9);
    if (line.startsWith(QLatin1String("menu: "))) menus << line.mid(6);
    if (line.startsWith(QLatin1String("button: "))) buttons << line.mid(8);
    if (line.startsWith(QLatin1String("button text: "))) buttonTexts << line.mid(13);
    if (line.startsWith(QLatin1String("button cut: "))) cut << line.mid(12);
  }
  const auto captionOf = [](int year) {
    return QStringLiteral("Quendorlast - Quendorlast Test (%1)").arg(year);
  };
  EXPECT_TRUE(caption == captionOf(yearBefore) || caption == captionOf(QDate::currentDate().year()))
      << caption.toStdString() << '\n'
      << output.toStdString();
  EXPECT_EQ(menus, kMainMenus);
  EXPECT_EQ(buttons, kDefaultButtons);
  EXPECT_EQ(buttonTexts, kDefaultButtonTexts);
  EXPECT_TRUE(cut.isEmpty()) << cut.join(u'|').toStdString();
  const QImage image(picture);
  ASSERT_FALSE(image.isNull()) << picture.toStdString();
  EXPECT_GT(image.width(), 100);
  EXPECT_GT(image.height(), 100);
}

// Notices the openings of one file from the moment it is made.
class FileOpenWatch {
 public:
  explicit FileOpenWatch(const QString& file) : inotify_(inotify_init1(IN_CLOEXEC)) {
    inotify_add_watch(inotify_, QFile::encodeName(file).constData(), IN_OPEN);
  }
  ~FileOpenWatch() { close(inotify_); }
  FileOpenWatch(const FileOpenWatch&) = delete;
  FileOpenWatch& operator=(const FileOpenWatch&) = delete;

  // Waits until the file is opened or process `pid` ends, whichever comes first; `timeoutMs`
  // bounds a hang. True when the file was opened.
  bool waitForOpen(qint64 pid, int timeoutMs) const {
    // The system call itself: glibc 2.36 declares pidfd_open without C linkage. -1 once it ended.
    const int process = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    pollfd events[2] = {{inotify_, POLLIN, 0}, {process, POLLIN, 0}};
    const int ready = poll(events, 2, process < 0 ? 0 : timeoutMs);
    if (process >= 0) close(process);
    return ready > 0 && (events[0].revents & POLLIN);
  }

 private:
  int inotify_;
};

// A terminate request during the start ends the program, also once the database client has
// installed its own signal handlers (at the first attachment), whose shutdown thread may miss
// the signal or would end the engine under the running program. The request comes while the
// engine opens the database; the start then ends at its next event, the login's.
TEST(StartupScreenshot, TerminateRequestDuringTheStartEndsTheProgram) {
  QTemporaryDir config;
  QTemporaryDir data;
  ASSERT_TRUE(config.isValid() && data.isValid());
  // A database with the program's structure and no operator yet: the start waits at the login.
  const QString databaseFile = data.filePath(QStringLiteral("terminate.fdb"));
  ASSERT_TRUE(QFile::copy(startuptest::TemplateDatabase().path(), databaseFile));
  QFile::setPermissions(databaseFile, QFile::ReadOwner | QFile::WriteOwner);
  QFile setting(QDir(config.path()).filePath(QStringLiteral("Setting.Ini")));
  ASSERT_TRUE(setting.open(QIODevice::WriteOnly));
  setting.write("[Datenbanken]\nQuendorlast.ib=" + databaseFile.toUtf8() + "\n");
  setting.close();
  QFile global(QDir(config.path()).filePath(QStringLiteral("Quendorlast.ini")));
  ASSERT_TRUE(global.open(QIODevice::WriteOnly));
  global.close();
  const FileOpenWatch opened(databaseFile);

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QUENDORLAST_CONFIG_DIR"), config.path());
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(QDL_PROGRAM_FILE),
                {QStringLiteral("--data-dir"), data.path(), QStringLiteral("--no-splash")});
  ASSERT_TRUE(program.waitForStarted());
  const bool attaching = opened.waitForOpen(program.processId(), 120000);
  if (!attaching) program.kill();
  ASSERT_TRUE(attaching) << "the program never opened its database: "
                         << program.readAllStandardError().toStdString();
  program.terminate();  // SIGTERM
  const bool finished = program.waitForFinished(60000);
  if (!finished) program.kill();
  ASSERT_TRUE(finished) << "the program went on after SIGTERM";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 128 + SIGTERM);
}

// Started for a picture or a timing with nobody at the screen, the program does not wait at a
// dialog that nobody answers (the login without an automatic one, the company of a database
// without one): it ends at once and says why.
TEST(StartupScreenshot, UnattendedStartEndsAtOnceWhereADialogWouldCome) {
  shelltest::TestApplication();
  QTemporaryDir config;
  QTemporaryDir data;
  ASSERT_TRUE(config.isValid() && data.isValid());
  QFile global(QDir(config.path()).filePath(QStringLiteral("Quendorlast.ini")));
  ASSERT_TRUE(global.open(QIODevice::WriteOnly));
  global.close();

  const QString picture = data.filePath(QStringLiteral("never.png"));
  const struct {
    const char* name;
    QStringList options;
    bool withOperator;
    const char* dialog;
  } cases[] = {
      {"screenshot, no operator",
       {QStringLiteral("--screenshot"), picture},
       false,
       "Anmeldedialog"},
      {"quit when shown, no operator",
       {QStringLiteral("--quit-when-shown")},
       false,
       "Anmeldedialog"},
      {"quit when shown, no company", {QStringLiteral("--quit-when-shown")}, true, "Firmendialog"},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString databaseFile = data.filePath(QStringLiteral("unattended%1.fdb").arg(++number));
    ASSERT_NO_FATAL_FAILURE(PrepareDatabase(databaseFile, c.withOperator, false));
    QFile setting(QDir(config.path()).filePath(QStringLiteral("Setting.Ini")));
    ASSERT_TRUE(setting.open(QIODevice::WriteOnly | QIODevice::Truncate));
    setting.write("[Datenbanken]\nQuendorlast.ib=" + databaseFile.toUtf8() + "\n");
    setting.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUENDORLAST_CONFIG_DIR"), config.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(
        QStringLiteral(QDL_PROGRAM_FILE),
        QStringList{QStringLiteral("--data-dir"), data.path(), QStringLiteral("--no-splash")} +
            c.options);
    ASSERT_TRUE(program.waitForStarted());
    // Generous for a loaded machine: a program waiting at the dialog would never end.
    const bool finished = program.waitForFinished(120000);
    if (!finished) program.kill();
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    ASSERT_TRUE(finished) << "the program waits at the dialog";
    EXPECT_NE(program.exitCode(), 0);
    EXPECT_TRUE(errors.contains(QString::fromUtf8(c.dialog))) << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(picture));
  }
}

// A data folder and database under names with umlauts open wherever the program starts: on a
// machine without a German locale (LANG=C.UTF-8), where asking for one would leave the whole
// process in ASCII and the database client refuse the name, with German installed, and where the
// environment names no locale at all. The machine's locales are a folder of the test's own
// (LOCPATH), German compiled into it where the case has it.
TEST(StartupScreenshot, StartsInAFolderWithUmlautsWhateverLocalesTheMachineHas) {
  shelltest::TestApplication();
  QTemporaryDir config;
  QTemporaryDir data;
  QTemporaryDir locales;
  ASSERT_TRUE(config.isValid() && data.isValid() && locales.isValid());
  const QString none = locales.filePath(QStringLiteral("none"));
  const QString german = locales.filePath(QStringLiteral("german"));
  ASSERT_TRUE(QDir().mkpath(none) && QDir().mkpath(german));
  QProcess localedef;
  localedef.start(QStringLiteral("localedef"),
                  {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                   QStringLiteral("UTF-8"), german + QStringLiteral("/de_DE.UTF-8")});
  ASSERT_TRUE(localedef.waitForFinished(60000));
  ASSERT_EQ(localedef.exitCode(), 0) << localedef.readAllStandardError().toStdString();

  const QString folder = data.filePath(QStringLiteral("Jürgen/Vereinsdaten Ä"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString databaseFile = folder + QStringLiteral("/Mitglieder Öffnung.fdb");
  // Made under a plain name: this process may run in ASCII itself.
  const QString prepared = data.filePath(QStringLiteral("prepared.fdb"));
  ASSERT_NO_FATAL_FAILURE(PrepareDatabase(prepared, true, true, databaseFile));
  QFile setting(QDir(config.path()).filePath(QStringLiteral("Setting.Ini")));
  ASSERT_TRUE(setting.open(QIODevice::WriteOnly));
  setting.write("[Datenbanken]\nQuendorlast.ib=" + databaseFile.toUtf8() + "\n");
  setting.close();
  QFile global(QDir(config.path()).filePath(QStringLiteral("Quendorlast.ini")));
  ASSERT_TRUE(global.open(QIODevice::WriteOnly));
  global.close();

  const struct {
    const char* name;
    const char* lang;  // none where empty
    QString localeFolder;
  } cases[] = {
      {"no German locale", "C.UTF-8", none},
      {"German installed", "C.UTF-8", german},
      {"no locale named", "", none},
      {"German named but not installed", "de_DE.UTF-8", none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(databaseFile);
    ASSERT_TRUE(QFile::copy(prepared, databaseFile));
    QFile::setPermissions(databaseFile, QFile::ReadOwner | QFile::WriteOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LC_TIME", "LC_MESSAGES", "LANGUAGE", "LANG"})
      environment.remove(QString::fromLatin1(name));
    if (*c.lang) environment.insert(QStringLiteral("LANG"), QString::fromLatin1(c.lang));
    environment.insert(QStringLiteral("LOCPATH"), c.localeFolder);
    environment.insert(QStringLiteral("QUENDORLAST_CONFIG_DIR"), config.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QDL_PROGRAM_FILE),
                  {QStringLiteral("--data-dir"), folder, QStringLiteral("--no-splash"),
                   QStringLiteral("--quit-when-shown")});
    ASSERT_TRUE(program.waitForStarted());
    const bool finished = program.waitForFinished(180000);
    if (!finished) program.kill();
    const QString output = QString::fromUtf8(program.readAllStandardOutput()) +
                           QString::fromUtf8(program.readAllStandardError());
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("transliterate"))) << output.toStdString();
  }
}

}  // namespace test_startup_screenshot
