// Program start. Until the main window exists the program opens its database, says what it
// opened, and ends.

#include "base/uDataPaths.h"
#include "framework/sql/uLocalDatabase.h"
#include "framework/ui/GridLayoutSettings.h"
#include "platform/sql/SqlConnection.h"
#include "shell/uLogSetup.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Quendorlast"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Quendorlast"));
  parser.addHelpOption();
  const QCommandLineOption databaseOption(
      QStringLiteral("database"),
      QStringLiteral("Database on a Firebird server (host:path or host/port:path)."),
      QStringLiteral("entry"));
  const QCommandLineOption userOption(QStringLiteral("user"),
                                      QStringLiteral("Database user (server only)."),
                                      QStringLiteral("name"), QStringLiteral("SYSDBA"));
  const QCommandLineOption dataDirOption(QStringLiteral("data-dir"),
                                         QStringLiteral("Folder for the program's own files."),
                                         QStringLiteral("folder"));
  parser.addOptions({databaseOption, userOption, dataDirOption});
  parser.process(app);
  if (parser.isSet(dataDirOption)) qdl::setDataFolder(parser.value(dataDirOption));

  QTextStream out(stdout);
  QTextStream err(stderr);
  try {
    db::ConnectionParams params;
    bool created = false;
    if (parser.isSet(databaseOption)) {
      params.kind = db::ServerKind::Firebird;
      params.database = parser.value(databaseOption);
      params.user = parser.value(userOption);
      // Never on the command line, where every user of the machine could read it.
      params.password = qEnvironmentVariable("QUENDORLAST_DB_PASSWORD");
    } else {
      params = qdl::prepareLocalDatabase(qdl::defaultDatabaseFile(), &created);
    }
    auto connection = db::createConnection(params);
    connection->open();
    out << (created ? "Datenbank angelegt und geöffnet: " : "Datenbank geöffnet: ")
        << params.database << " (Firebird " << connection->serverVersion() << ")\n";
    connection->close();
    return 0;
  } catch (const std::exception& error) {
    err << "Die Datenbank konnte nicht geöffnet werden: " << error.what() << '\n';
    return 1;
  }
}
