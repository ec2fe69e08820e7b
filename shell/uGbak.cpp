#include "shell/uGbak.h"

#include "base/CancellableWork.h"
#include "base/ReplacingFile.h"
#include "base/uClock.h"
#include "base/uCommon.h"
#include "base/uDebugLog.h"
#include "framework/config/uIniFiles.h"
#include "platform/office/uPrivateFolders.h"
#include "platform/sql/FirebirdRoot.h"
#include "platform/sql/SqlError.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QSysInfo>
#include <QtCore/QTemporaryDir>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

QString GbakErrorText;

namespace {

// [Backup] GBak of Setting.Ini; the files are opened for the read only when nobody has them open.
QString configuredGbak() {
  if (qdl::localIniFile())
    return LocalIniReadString(QStringLiteral("Backup"), QStringLiteral("GBak"), {});
  if (!OpenIniFiles() && !qdl::localIniFile()) return {};
  const QString path = LocalIniReadString(QStringLiteral("Backup"), QStringLiteral("GBak"), {});
  CloseIniFiles();
  return path;
}

QString findGbak() {
  const QString configured = configuredGbak().trimmed();
  if (!configured.isEmpty() && QFileInfo(configured).isFile()) return configured;
  const QString located = LocateGbak();
  if (!located.isEmpty()) return located;
  const QString beside =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("gbak"));
  return QFileInfo(beside).isFile() ? beside : QString();
}

// The most bytes of a database's name that gbak keeps in a backup's header.
constexpr qsizetype kGbakNameBytes = 255;

// A name of at most kGbakNameBytes for the database file `database` opened without a server: a
// link in a folder of this process's own (`folder`, removed with it). Empty where there is none:
// a name with a server, a file that is not there, no folder with a name short enough.
QString shortNameFor(const QString& database, std::unique_ptr<QTemporaryDir>& folder) {
  if (qdl::localDatabaseFile(database) != database || !QFileInfo::exists(database)) return {};
  const QString file = QFileInfo(database).absoluteFilePath();
  for (const QString& parent : {QDir::tempPath(), QStringLiteral("/tmp")}) {
    auto candidate = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/qdl-gbak-XXXXXX"));
    if (!candidate->isValid()) continue;
    const QString link = candidate->filePath(QStringLiteral("datenbank.fdb"));
    if (QFile::encodeName(link).size() > kGbakNameBytes || !QFile::link(file, link)) continue;
    folder = std::move(candidate);
    return link;
  }
  return {};
}

// gbak's output without the blank lines at its end.
QString trimmedOutput(const QByteArray& output) {
  QStringList lines = QString::fromLocal8Bit(output).split(u'\n');
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  return lines.join(u'\n');
}

// The restored file takes the database's rights by the rule of every file the program replaces:
// its mode, and its owner and group as far as this account may give them. A file the server made
// under its own account keeps those it has where this one may not change them.
void keepRightsOfDatabase(const QString& restored, const QString& database) {
  struct stat replaced {};
  if (::stat(QFile::encodeName(database).constData(), &replaced) != 0) return;
  const int fd = ::open(QFile::encodeName(restored).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  qdl::keepOwnerOf(fd, replaced);
  ::fchmod(fd, replaced.st_mode & 0777);
  ::close(fd);
}

std::function<void()>& restoreSwapHook() {
  static std::function<void()> hook;
  return hook;
}

bool isThisMachine(const QString& host) {
  const QString name = host.toLower();
  return name == QLatin1String("localhost") || name == QLatin1String("127.0.0.1") ||
         name == QLatin1String("::1") || name == QLatin1String("[::1]") ||
         name == QSysInfo::machineHostName().toLower();
}

}  // namespace

namespace qdl {

GbakLogin gbakLoginOf(const db::ConnectionParams& params) { return {params.user, params.password}; }

QString localDatabaseFile(const QString& database) {
  const QString text = database.trimmed();
  if (text.startsWith(u'[')) {  // an IPv6 host
    const qsizetype close = text.indexOf(u']');
    if (close < 0) return {};
    const QString host = text.mid(1, close - 1);
    const qsizetype pathColon = text.indexOf(u':', close);
    if (pathColon < 0) return {};
    return isThisMachine(host) ? text.mid(pathColon + 1) : QString();
  }
  const qsizetype colon = text.indexOf(u':');
  // A path, or a drive letter of a path written on Windows.
  if (colon < 0 || text.startsWith(u'/') || colon == 1) return text;
  QString host = text.left(colon);
  const qsizetype slash = host.indexOf(u'/');
  if (slash >= 0) host = host.left(slash);
  return isThisMachine(host) ? text.mid(colon + 1) : QString();
}

bool hasOtherAttachments(db::Connection& connection) {
  if (!connection.isOpen()) connection.open();
  db::TransactionOptions options;
  options.readOnly = true;
  connection.startTransaction(options);
  try {
    auto statement = connection.prepare(
        QStringLiteral("select count(*) from MON$ATTACHMENTS "
                       "where MON$ATTACHMENT_ID <> current_connection and MON$SYSTEM_FLAG = 0"));
    statement->open();
    const bool others = statement->next() && statement->value(0).toLongLong() > 0;
    statement->close();
    connection.commit();
    return others;
  } catch (...) {
    connection.rollback();
    throw;
  }
}

QString oldDatabaseFile(const QString& file) {
  const QString changed = changeFileExt(file, QStringLiteral(".Old"));
  return changed.compare(file, Qt::CaseInsensitive) == 0 ? file + QStringLiteral(".Old") : changed;
}

QString restoringDatabaseFile(const QString& file) { return file + QStringLiteral(".restoring"); }

QStringList restoreLeftovers(const QString& file) {
  QStringList found;
  for (const QString& name : {oldDatabaseFile(file), restoringDatabaseFile(file)})
    if (QFileInfo::exists(name) || QFileInfo(name).isSymLink()) found << name;
  return found;
}

QString serverDatabaseFile(db::Connection& connection) {
  if (!connection.isOpen()) connection.open();
  db::TransactionOptions options;
  options.readOnly = true;
  connection.startTransaction(options);
  try {
    auto statement =
        connection.prepare(QStringLiteral("select MON$DATABASE_NAME from MON$DATABASE"));
    statement->open();
    const QString name = statement->next() ? statement->value(0).toString().trimmed() : QString();
    statement->close();
    connection.commit();
    return name;
  } catch (...) {
    connection.rollback();
    throw;
  }
}

void setRestoreSwapHook(std::function<void()> hook) { restoreSwapHook() = std::move(hook); }

RestoreResult restoreDatabase(db::Connection& connection, const QString& databasePath,
                              const QString& backupFile) {
  RestoreResult result;
  const QString entry = databasePath.trimmed();
  const QString entryFile = localDatabaseFile(entry);
  if (entryFile.isEmpty()) {
    result.Outcome = RestoreOutcome::NotLocal;
    return result;
  }
  // An alias or a relative name means what the server makes of it, not a file of our working
  // folder: the server names the file, and only an absolute path on this machine is replaced.
  QString named;
  try {
    named = serverDatabaseFile(connection);
  } catch (const std::exception& e) {
    result.Error = QString::fromUtf8(e.what());
    result.Outcome = RestoreOutcome::NotLocal;
    return result;
  }
  if (!named.startsWith(u'/') || !QFileInfo(named).isFile()) {
    result.Error = QStringLiteral(
                       "Der Server nennt als Datenbankdatei \"%1\", die hier keine Datei mit "
                       "vollständigem Pfad ist.")
                       .arg(named);
    result.Outcome = RestoreOutcome::NotLocal;
    return result;
  }
  // A database reached through a link is replaced where the link points.
  const QString file = QFileInfo(named).canonicalFilePath();
  const QString serverPart = entry.left(entry.size() - entryFile.size());
  const QString sideFile = restoringDatabaseFile(file);
  // gbak -c refuses an existing file: a side file of an earlier run that broke off goes first.
  QFile::remove(sideFile);

  result.GbakCode = RunGbak(serverPart + sideFile, backupFile, GbakMode::Restore, {},
                            gbakLoginOf(connection.params()));
  if (result.GbakCode != 0) {
    QFile::remove(sideFile);
    result.Outcome = RestoreOutcome::GbakFailed;
    return result;
  }

  bool others = true;
  try {
    others = hasOtherAttachments(connection);
  } catch (const std::exception& e) {
    result.Error = QString::fromUtf8(e.what());
  }
  if (others) {
    QFile::remove(sideFile);
    result.Outcome = RestoreOutcome::OtherAttachments;
    return result;
  }

  connection.close();
  keepRightsOfDatabase(sideFile, file);
  // The old file keeps its data under the ".Old" name as a second link, and the rename over the
  // database name is atomic: a crash at any point leaves a database file in place.
  const QString oldFile = oldDatabaseFile(file);
  QFile::remove(oldFile);
  const QByteArray fileName = QFile::encodeName(file);
  const QByteArray oldName = QFile::encodeName(oldFile);
  // Where no second link may be made (another owner's file under protected hard links, a file
  // system without links) a copy keeps the old data instead.
  const bool linked = ::link(fileName.constData(), oldName.constData()) == 0;
  const QString linkError = QString::fromLocal8Bit(std::strerror(errno));
  if (!linked && !QFile::copy(file, oldFile)) {
    result.Error =
        QStringLiteral("%1 kann nicht als %2 erhalten werden: %3").arg(file, oldFile, linkError);
    QFile::remove(sideFile);
    result.Outcome = RestoreOutcome::SwapFailed;
    return result;
  }
  if (restoreSwapHook()) restoreSwapHook()();
  const QByteArray sideName = QFile::encodeName(sideFile);
  if (std::rename(sideName.constData(), fileName.constData()) != 0) {
    result.Error = QStringLiteral("%1 kann nicht umbenannt werden: %2")
                       .arg(sideFile, QString::fromLocal8Bit(std::strerror(errno)));
    QFile::remove(sideFile);
    QFile::remove(oldFile);
    result.Outcome = RestoreOutcome::SwapFailed;
    return result;
  }
  result.Outcome = RestoreOutcome::Replaced;
  return result;
}

}  // namespace qdl

int RunGbak(const QString& DatabasePath, const QString& BackupFile, qdl::GbakMode Backup,
            const QStringList& Options, const qdl::GbakLogin& Login) {
  GbakErrorText.clear();
  const QString program = findGbak();
  if (program.isEmpty()) return 4;

  // gbak writes the database's name into the backup's header in at most 255 bytes; a longer name
  // gives a backup that no restore reads. A file of this machine opened without a server is
  // backed up through a short link to it; for any other such name gbak does not run.
  std::unique_ptr<QTemporaryDir> linkFolder;
  QString source = DatabasePath;
  if (Backup == qdl::GbakMode::Backup && QFile::encodeName(DatabasePath).size() > kGbakNameBytes) {
    source = shortNameFor(DatabasePath, linkFolder);
    if (source.isEmpty()) {
      GbakErrorText =
          QStringLiteral(
              "Der Name der Datenbank ist länger als %1 Zeichen: %2\nEine Sicherung "
              "unter diesem Namen ließe sich nicht wiederherstellen. Bitte richten Sie "
              "auf dem Server einen kürzeren Namen für die Datenbank ein (einen Alias in "
              "databases.conf oder einen kürzeren Ordner) und öffnen Sie sie unter "
              "diesem Namen.")
              .arg(kGbakNameBytes)
              .arg(DatabasePath);
      return 2;
    }
  }

  QStringList arguments;
  if (Backup == qdl::GbakMode::Backup)
    arguments << QStringLiteral("-b") << QStringLiteral("-t") << Options << source << BackupFile;
  else
    arguments << QStringLiteral("-c") << QStringLiteral("-p") << QStringLiteral("4096") << Options
              << BackupFile << DatabasePath;
  qdl::debugLog(QStringLiteral("GBAK-CMD"), program + u' ' + arguments.join(u' '));

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("ISC_USER"));
  environment.remove(QStringLiteral("ISC_PASSWORD"));
  if (!Login.User.isEmpty()) environment.insert(QStringLiteral("ISC_USER"), Login.User);
  if (!Login.Password.isEmpty()) environment.insert(QStringLiteral("ISC_PASSWORD"), Login.Password);
  // An embedded database is opened by gbak's own engine, which must share our private root.
  QString root;
  if (db::firebirdClientStarted(&root) && !root.isEmpty()) {
    environment.insert(QStringLiteral("FIREBIRD"), root);
    // and its lock folder, without which gbak's engine would not meet ours on the file (nor
    // open it at all as a user other than root)
    for (const char* name : {"FIREBIRD_LOCK", "FIREBIRD_TMP"})
      if (!qEnvironmentVariableIsEmpty(name))
        environment.insert(QLatin1String(name), qEnvironmentVariable(name));
  }

  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setStandardInputFile(QProcess::nullDevice());

  process.start();
  // gbak runs as long as the database needs: no time-out, but "Abbrechen" ends it. What it wrote
  // is a file of its own, which the caller removes.
  bool stopped = false;
  qdl::runCancellable(
      Backup == qdl::GbakMode::Backup ? QStringLiteral("Die Datenbank wird gesichert …")
                                      : QStringLiteral("Die Sicherung wird eingespielt …"),
      qdl::CancellableWait{[&process] { return process.state() == QProcess::NotRunning; },
                           [&process, &stopped] {
                             stopped = true;
                             process.kill();
                           }});
  // The program ends meanwhile: gbak goes with it.
  if (process.state() != QProcess::NotRunning) {
    stopped = true;
    process.kill();
    process.waitForFinished();
  }
  if (stopped) return 6;
  if (process.error() == QProcess::FailedToStart) return 1;

  const QString output = trimmedOutput(process.readAll());
  if (process.exitStatus() != QProcess::NormalExit) {
    GbakErrorText = output;
    return 3;
  }
  if (process.exitCode() != 0) {
    GbakErrorText = output.isEmpty()
                        ? QStringLiteral("gbak endete mit dem Code %1.").arg(process.exitCode())
                        : output;
    return 2;
  }
  return 0;
}

QString GetGbakMessage(int Code, const QString& Language) {
  const bool italian = Language.toUpper() == QLatin1String("ITA");
  switch (Code) {
    case 1:
      return italian ? QStringLiteral("Non è stato possibile lanciare il processo gbak.")
                     : QStringLiteral("Der GBak-Prozess konnte nicht gestarted werden.");
    case 2:
      return (italian ? QStringLiteral("Il programma gbak è terminato col seguente errore: ")
                      : QStringLiteral("GBak meldete folgenden Fehler: ")) +
             GbakErrorText;
    case 3:
      return italian
                 ? QStringLiteral("Non è stato possibile leggere il returncode del programma gbak.")
                 : QStringLiteral(
                       "Die Rückmeldung des GBak-Prozesses konnte nicht ausgelesen werden.");
    case 4:
      return italian ? QStringLiteral("Non è stato possibile eseguire il programma gbak.")
                     : QStringLiteral("Das Hilfsprogramm GBak konnte nicht gefunden werden.");
    case 5:
      return italian ? QStringLiteral("Non è stato possibile di creare il file di message.")
                     : QStringLiteral("Die Meldungsdatei konnte nicht erstellt werden.");
    case 6:
      return italian ? QStringLiteral("L'operazione è stata interrotta.")
                     : db::stoppedCall().message();
    default:
      return {};
  }
}

QString LocateGbak() { return QStandardPaths::findExecutable(QStringLiteral("gbak")); }

QString GetTempBackupName(const QString& Extension) {
  constexpr int kRange = 0xFFFFF;
  const QString folder = office::privateTempFolder();
  if (folder.isEmpty()) return {};
  const QTime now = qdl::currentDateTime().time();
  // Hours weigh 1440000 rather than 3600000, as backup names always had; only the range and the
  // probing matter.
  const qint64 start =
      now.msec() + now.second() * 1000LL + now.minute() * 60000LL + now.hour() * 1440000LL;
  int number = static_cast<int>(start % kRange);
  for (int tried = 0; tried < kRange; ++tried) {
    const QString path = QDir(folder).filePath(
        QStringLiteral("%1").arg(number, 5, 16, QLatin1Char('0')).toUpper() + Extension);
    if (!QFileInfo::exists(path)) return path;
    number = (number + 1) % kRange;
  }
  return {};
}
