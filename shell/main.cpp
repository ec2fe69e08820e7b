// Program start. Until the main window exists the program opens its database (chosen from the
// [Datenbanken] list unless --database names one), brings its structure up to date, says what it
// opened, and ends.

#include "accounting/AccountingService.h"
#include "base/uDataPaths.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uDBStrukturUpdate.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/data/uSprache.h"
#include "framework/sql/uServerType.h"
#include "framework/ui/FrameworkTableForms.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/StoredGridLayouts.h"
#include "framework/ui/uFormClasses.h"
#include "framework/ui/uMessageDialogService.h"
#include "platform/sql/SqlConnection.h"
#include "shell/fInidaten.h"
#include "shell/fLandEdit.h"
#include "shell/fOperatorSearch.h"
#include "shell/uIniDaten.h"
#include "shell/uLand.h"
#include "shell/uLogSetup.h"
#include "shell/uOpenDatabase.h"
#include "shell/uRechteTables.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quendorlast"));
  qdl::registerSearchForms();
  qdl::registerRightsForms();
  qdl::registerCountryForms();
  qdl::registerBaseForms();
  qdl::registerFrameworkTableForms();

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Quendorlast"));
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
  parser.addOptions({databaseOption, userOption, dataDirOption, loginDialogOption});
  parser.process(app);
  if (parser.isSet(dataDirOption)) qdl::setDataFolder(parser.value(dataDirOption));

  qdl::initializeIniFiles();
  qdl::installDebugLogPack();
  qdl::installQtDialogServices();

  QTextStream out(stdout);
  QTextStream err(stderr);
  std::unique_ptr<db::Connection> connection;
  int exitCode = 0;
  try {
    if (parser.isSet(databaseOption)) {
      db::ConnectionParams params;
      params.kind = db::ServerKind::Firebird;
      params.database = parser.value(databaseOption);
      params.user = parser.value(userOption);
      // Never on the command line, where every user of the machine could read it.
      params.password = qEnvironmentVariable("QUENDORLAST_DB_PASSWORD");
      connection = db::createConnection(params);
      connection->open();
    } else if (!OpenDatabaseWithChooser(connection, QStringLiteral("DEU"))) {
      // The chooser has said why (or the user cancelled).
      exitCode = 1;
    }
    if (exitCode == 0) {
      SetServerType(GetServerType(*connection));
      // The shared settings (BaseConfig, IniDaten) and the layouts; without the files the start
      // ends after OpenIniFiles has said why.
      qdl::registerAccountingClasses();
      if (!LoadIniSettings(&TfmInidaten::ReadSettings)) exitCode = 1;
    }
    if (exitCode == 0) {
      // The structure update brings the opened database up to date before anything reads its
      // tables; a failed update has said why and ends the start like a failed open.
      RegisterFrameworkSchema(qdl::schemaRegistry());
      qdl::registerGridLayoutSteps(qdl::schemaRegistry());
      RegisterRightsSchema(qdl::schemaRegistry());
      qdl::registerShellSchema(qdl::schemaRegistry());
      TDBStrukturUpdate update(connection.get(), QStringLiteral("Version"));
      if (!update.Execute()) exitCode = 1;
    }
    if (exitCode == 0) qdl::loadDataLanguages(connection.get());
    if (exitCode == 0) qdl::installStoredGridLayouts();
    if (exitCode == 0) {
      const QString name =
          parser.isSet(databaseOption) ? connection->params().database : GetCurrentDatabase();
      out << "Datenbank geöffnet: " << name << " (" << connection->serverVersion() << ")\n";
    }
  } catch (const std::exception& error) {
    err << "Die Datenbank konnte nicht geöffnet werden: " << error.what() << '\n';
    exitCode = 1;
  }
  if (connection) connection->close();
  qdl::clearCurrentDatabase();
  qdl::finalizeIniFiles();
  return exitCode;
}
