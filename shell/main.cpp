// Program start: the options, the services of a program with windows, then the program block
// (uProgramStart): splash, data module, main window.

#include "base/StartLocale.h"
#include "base/uDataPaths.h"
#include "base/uFormatSettings.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/ReaderAccount.h"
#include "framework/sql/TriggerFreeSession.h"
#include "framework/ui/Application.h"
#include "platform/sql/SqlConnection.h"
#include "shell/TerminationSignals.h"
#include "shell/UnattendedStart.h"
#include "shell/fSplash.h"
#include "shell/uLogSetup.h"
#include "shell/uOpenDatabase.h"
#include "shell/uProgramStart.h"
#include "shell/uWindowServices.h"

#include <QtCore/QCommandLineParser>
#include <QtWidgets/QApplication>

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// The administrator's one step for the data sources' reader on a server (qdl::setUpReaderAccount).
int setUpReader(const QString& database, const QString& user, const QStringList& programUsers) {
  if (!qdl::isServerDatabase(database)) {
    std::fputs(
        "--set-up-reader braucht mit --database eine Datenbank auf einem Server; "
        "eingebettet lesen die Datenquellen ohne Kennwort.\n",
        stderr);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QUENDORLAST_DB_PASSWORD")) {
    std::fputs(
        "--set-up-reader braucht das Kennwort des Kontos nach --user in der "
        "Umgebungsvariablen QUENDORLAST_DB_PASSWORD (nie auf der Befehlszeile, wo jeder "
        "Benutzer des Rechners es lesen kann).\n",
        stderr);
    return 2;
  }
  // The password is kept scrambled with the key the installation's settings name, with which
  // every seat reads it back: they are read first.
  if (!OpenIniFiles()) {
    std::fputs(
        "--set-up-reader braucht die Einstellungen dieses Arbeitsplatzes (Setting.Ini und die "
        "Installations-INI): mit ihrem Schlüssel wird das Kennwort des Kontos gespeichert.\n",
        stderr);
    return 1;
  }
  CloseIniFiles();
  db::ConnectionParams params;
  params.kind = db::ServerKind::Firebird;
  params.database = database;
  params.user = user;
  params.password = qEnvironmentVariable("QUENDORLAST_DB_PASSWORD");
  QStringList grantsDue;
  try {
    grantsDue = qdl::setUpReaderAccount(params, programUsers).value_or(QStringList());
  } catch (const db::SqlError& error) {
    std::fprintf(stderr, "%s\n", error.message().toUtf8().constData());
    return 1;
  }
  std::puts(qdl::readerSetUpReport(database, programUsers, grantsDue).toUtf8().constData());
  return 0;
}

int run(int argc, char* argv[]) {
  // Before any thread runs: it changes the environment.
  qdl::settleStartLocale();
  // fontconfig reads its configuration (dozens of XML files) when the first text is drawn, the
  // splash's; the start has it read meanwhile, while the application object comes up.
  std::thread fontConfiguration([] { FcInit(); });
  qdl::Application app(argc, argv);
  // A logout or `kill` ends the program in order (windows closed, settings written), also during
  // the start; before any database is opened, whose client installs its own handlers.
  qdl::watchTerminationSignals(&qdl::requestTermination);
  QApplication::setApplicationName(qdl::applicationTitle());
  // Qt's own controls show dates and numbers as the program's formats do.
  QLocale::setDefault(qdl::formatSettings().Locale);

  QCommandLineParser parser;
  parser.setApplicationDescription(qdl::applicationTitle());
  parser.addHelpOption();
  const QCommandLineOption databaseOption(
      QStringLiteral("database"),
      QStringLiteral("Database on a Firebird server (host:path or host/port:path); "
                     "bypasses the database list."),
      QStringLiteral("entry"));
  const QCommandLineOption userOption(QStringLiteral("user"),
                                      QStringLiteral("Database user (with --database)."),
                                      QStringLiteral("name"), QStringLiteral("SYSDBA"));
  const QCommandLineOption dataDirOption(QStringLiteral("data-dir"),
                                         QStringLiteral("Folder for the program's own files."),
                                         QStringLiteral("folder"));
  // Read by the login (qdl::loginDialogWanted) where Ctrl held at start is not at hand.
  const QCommandLineOption loginDialogOption(
      QStringLiteral("login-dialog"),
      QStringLiteral("Shows the login dialog even where an automatic login would do."));
  const QCommandLineOption noSplashOption(QStringLiteral("no-splash"),
                                          QStringLiteral("Starts without the splash picture."));
  const QCommandLineOption quitWhenShownOption(
      QStringLiteral("quit-when-shown"),
      QStringLiteral("Ends the program as soon as the main window has been shown."));
  const QCommandLineOption screenshotOption(
      QStringLiteral("screenshot"),
      QStringLiteral("Saves the shown main window as PNG, prints its caption, menus and "
                     "buttons, and ends the program."),
      QStringLiteral("file"));
  const QCommandLineOption setUpReaderOption(
      QStringLiteral("set-up-reader"),
      QStringLiteral("Sets up a new account under which mail-merge data sources read the "
                     "server database of --database, drops the ones set up before, and ends; "
                     "needs an administrator's own account that may change the server's user "
                     "list (never the seats' account)."));
  const QCommandLineOption programUserOption(
      QStringLiteral("program-user"),
      QStringLiteral("With --set-up-reader: an account the seats log in with that is neither "
                     "SYSDBA nor the database's owner; it is given the right to read the "
                     "reader's password. May be given more than once."),
      QStringLiteral("name"));
  parser.addOptions({databaseOption, userOption, dataDirOption, loginDialogOption, noSplashOption,
                     quitWhenShownOption, screenshotOption, setUpReaderOption, programUserOption});
  fontConfiguration.join();  // before an option may end the program
  parser.process(app);
  // Advice prints the database into lines to type, which carry no control character.
  if (!qdl::typeable(parser.value(databaseOption))) {
    std::fputs(
        "--database enthält ein Steuerzeichen (etwa einen Zeilenumbruch oder ESC). Ein solcher "
        "Name lässt sich in keine Zeile sicher tippen, wie sie das Programm einem Administrator "
        "zeigt; geben Sie die Datenbank unter einem Namen ohne Steuerzeichen an. Es wurde nichts "
        "geöffnet.\n",
        stderr);
    return 2;
  }
  if (parser.isSet(dataDirOption)) qdl::setDataFolder(parser.value(dataDirOption));

  qdl::initializeIniFiles();
  qdl::installDebugLogPack();
  if (parser.isSet(setUpReaderOption)) {
    // After the settings: the password is kept scrambled with the key they name.
    const int exitCode = setUpReader(parser.value(databaseOption), parser.value(userOption),
                                     parser.values(programUserOption));
    qdl::finalizeIniFiles();
    logpack::shutdown();
    return exitCode;
  }
  qdl::installWindowServices();
  qdl::registerProgramParts();
  qdl::setSplashPictureVisible(!parser.isSet(noSplashOption));

  qdl::ProgramStart start;
  if (parser.isSet(databaseOption)) {
    db::ConnectionParams params;
    params.kind = db::ServerKind::Firebird;
    params.database = parser.value(databaseOption);
    params.user = parser.value(userOption);
    // Never on the command line, where every user of the machine could read it.
    params.password = qEnvironmentVariable("QUENDORLAST_DB_PASSWORD");
    start.database = params;
  }
  if (parser.isSet(quitWhenShownOption)) start.afterShown = qdl::AfterShown::Quit;
  start.screenshotFile = parser.value(screenshotOption);
  if (parser.isSet(screenshotOption))
    qdl::setUnattendedStart(screenshotOption.names().constFirst());
  else if (parser.isSet(quitWhenShownOption))
    qdl::setUnattendedStart(quitWhenShownOption.names().constFirst());

  const int exitCode = qdl::runProgram(start);
  qdl::clearCurrentDatabase();
  qdl::finalizeIniFiles();
  logpack::shutdown();
  return exitCode;
}

}  // namespace

int main(int argc, char* argv[]) {
  const int exitCode = run(argc, argv);
  // Everything of the program's own is closed and written by now: the database connections, the
  // settings, the log, the application object (which hands the clipboard over). Left is the
  // libraries' teardown, mostly the Firebird engine giving back its memory page by page and
  // unloading its plugins, which took longer than all the rest of the shut-down; the process ends
  // without it. A sanitizer build ends normally, so that its leak check runs.
#ifdef __SANITIZE_ADDRESS__
  return exitCode;
#else
  std::fflush(nullptr);
  std::_Exit(exitCode);
#endif
}
