#include "platform/sql/FirebirdRoot.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QSysInfo>

#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace db {
namespace {

const char* const kLinkedEntries[] = {"firebird.msg", "intl",         "plugins",     "lib",
                                      "UDF",          "plugins.conf", "fbtrace.conf"};

std::mutex& startMutex() {
  static std::mutex mutex;
  return mutex;
}

struct ClientStart {
  bool started = false;
  QString root;
};

ClientStart& clientStart() {
  static ClientStart state;
  return state;
}

QString canonicalOrClean(const QString& dir) {
  const QString canonical = QFileInfo(dir).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(dir).absoluteFilePath()) : canonical;
}

QByteArray firebirdConf(const QString& root, int serverPort) {
  // The IPC name must differ between roots, or two servers on one machine would meet.
  const QByteArray ipcName =
      "qdl_" + QCryptographicHash::hash(root.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  QByteArray conf =
      "# Private root of Quendorlast. SuperClassic lets the program, gbak and a second\n"
      "# instance open the same database file at once.\n"
      "ServerMode = SuperClassic\n";
  if (serverPort > 0) conf += "RemoteServicePort = " + QByteArray::number(serverPort) + "\n";
  conf += "RemoteBindAddress = 127.0.0.1\n";
  conf += "SecurityDatabase = " + root.toUtf8() + "/security3.fdb\n";
  conf += "IpcName = " + ipcName + "\n";
  return conf;
}

void writeIfChanged(const QString& path, const QByteArray& content) {
  QFile current(path);
  if (current.open(QIODevice::ReadOnly) && current.readAll() == content) return;
  current.close();
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
    throw std::runtime_error("Cannot write " + path.toStdString() + ": " +
                             file.errorString().toStdString());
}

void linkEntry(const QString& target, const QString& link) {
  const QFileInfo info(link);
  if (info.isSymLink()) {
    if (info.symLinkTarget() == target && QFileInfo::exists(link)) return;
    QFile::remove(link);
  } else if (info.exists()) {
    return;  // a real file or folder someone put there on purpose
  }
  if (!QFile::link(target, link))
    throw std::runtime_error("Cannot link " + link.toStdString() + " to " + target.toStdString());
}

// Whether path is a real folder (no link) of this user's.
bool isOwnFolder(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == geteuid();
}

// Makes the folder (mode 0700) unless it is there; whether it is a real folder of this user's.
// Anyone may take a name in /tmp first: a link, a file or another user's folder is not ours.
bool makeOwnFolder(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return false;
  return isOwnFolder(path);
}

// The folder, closed to others.
QString closedFolder(const QString& path) {
  struct stat info {};
  const QByteArray name = QFile::encodeName(path);
  if (::lstat(name.constData(), &info) != 0 ||
      ((info.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0))
    throw std::runtime_error(
        QStringLiteral("Der Ordner %1 für die Sperrdateien der Datenbank lässt sich nicht für "
                       "andere Benutzer sperren.")
            .arg(path)
            .toStdString());
  return path;
}

std::string lockFolderFailure(const QString& shared, const QString& fallback) {
  QString text = QStringLiteral(
                     "Für die Sperrdateien der Datenbank lässt sich kein eigener Ordner "
                     "einrichten: %1 ist belegt oder lässt sich nicht anlegen")
                     .arg(shared);
  text +=
      fallback.isEmpty()
          ? QStringLiteral(", und einen Laufzeit- oder Datenordner des Benutzers gibt es nicht.")
          : QStringLiteral(", ebenso %1.").arg(fallback);
  return text.toStdString();
}

}  // namespace

QString systemFirebirdDir() {
  const QString configured = qEnvironmentVariable("QDL_FIREBIRD_SYSTEM_DIR");
  if (!configured.isEmpty()) return configured;
  const QStringList candidates = {
      QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0"),
      QStringLiteral("/usr/lib/aarch64-linux-gnu/firebird/3.0"),
      QStringLiteral("/usr/lib/firebird/3.0"),
      QStringLiteral("/opt/firebird"),
  };
  for (const QString& dir : candidates) {
    if (QFileInfo::exists(dir + QStringLiteral("/firebird.msg"))) return dir;
  }
  return candidates.front();
}

void prepareFirebirdRoot(const QString& dir, int serverPort) {
  if (!QDir().mkpath(dir)) throw std::runtime_error("Cannot create " + dir.toStdString());
  const QString root = canonicalOrClean(dir);
  const QString system = systemFirebirdDir();
  if (!QFileInfo::exists(system + QStringLiteral("/plugins")))
    throw std::runtime_error("No Firebird installation found in " + system.toStdString());

  writeIfChanged(root + QStringLiteral("/firebird.conf"), firebirdConf(root, serverPort));
  if (!QFileInfo::exists(root + QStringLiteral("/databases.conf")))
    writeIfChanged(root + QStringLiteral("/databases.conf"), QByteArray());
  for (const char* entry : kLinkedEntries) {
    const QString target = system + u'/' + QLatin1String(entry);
    if (QFileInfo::exists(target)) linkEntry(target, root + u'/' + QLatin1String(entry));
  }
}

namespace detail {

QString firebirdFallbackFolder() {
  const uid_t uid = geteuid();
  // The runtime folder is the user's alone, local to this machine and emptied at logout.
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  struct stat info {};
  if (runtime.startsWith('/') && ::lstat(runtime.constData(), &info) == 0 &&
      S_ISDIR(info.st_mode) && info.st_uid == uid && (info.st_mode & 077) == 0)
    return QFile::decodeName(runtime) + QStringLiteral("/quendorlast-firebird");
  QByteArray dataHome = qgetenv("XDG_DATA_HOME");
  if (!dataHome.startsWith('/')) {
    QByteArray home = qgetenv("HOME");
    if (!home.startsWith('/')) {
      const passwd* entry = ::getpwuid(uid);
      home = entry && entry->pw_dir ? QByteArray(entry->pw_dir) : QByteArray();
    }
    if (!home.startsWith('/')) return {};
    dataHome = home + "/.local/share";
  }
  // A home folder may be shared by several machines; the engines of two machines must never
  // meet on one lock file.
  return QFile::decodeName(dataHome) + QStringLiteral("/Quendorlast/firebird-lock-") +
         QSysInfo::machineHostName();
}

QString chooseFirebirdUserFolder(const QString& shared, const QString& fallback) {
  // Once in use the other place stays first, also when the shared name becomes free again:
  // a second instance must find the folder the first one took.
  if (!fallback.isEmpty() && isOwnFolder(fallback)) return closedFolder(fallback);
  if (makeOwnFolder(shared)) return closedFolder(shared);
  if (fallback.isEmpty()) throw std::runtime_error(lockFolderFailure(shared, QString()));
  QDir().mkpath(QFileInfo(fallback).absolutePath());
  if (makeOwnFolder(fallback)) return closedFolder(fallback);
  throw std::runtime_error(lockFolderFailure(shared, fallback));
}

}  // namespace detail

QString firebirdUserFolder() {
  return detail::chooseFirebirdUserFolder(
      QStringLiteral("/tmp/quendorlast-firebird-%1").arg(geteuid()),
      detail::firebirdFallbackFolder());
}

void useFirebirdRoot(const QString& dir) {
  std::lock_guard lock(startMutex());
  const QString root = canonicalOrClean(dir);
  const ClientStart& state = clientStart();
  if (state.started) {
    if (state.root.isEmpty() || canonicalOrClean(state.root) != root)
      throw std::logic_error("The Firebird client already runs on the root \"" +
                             state.root.toStdString() + "\", not on \"" + root.toStdString() +
                             "\"");
    return;
  }
  // A folder set from outside (an administrator's choice, or the program that started this one)
  // stays: processes on one database file must share it.
  if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK") || qEnvironmentVariableIsEmpty("FIREBIRD_TMP")) {
    const QByteArray folder = QFile::encodeName(firebirdUserFolder());
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", folder);
    if (qEnvironmentVariableIsEmpty("FIREBIRD_TMP")) qputenv("FIREBIRD_TMP", folder);
  }
  qputenv("FIREBIRD", QFile::encodeName(root));
}

bool firebirdClientStarted(QString* root) {
  std::lock_guard lock(startMutex());
  if (root) *root = clientStart().root;
  return clientStart().started;
}

namespace detail {
void noteFirebirdClientStart() {
  std::lock_guard lock(startMutex());
  ClientStart& state = clientStart();
  if (state.started) return;
  state.started = true;
  state.root = qEnvironmentVariable("FIREBIRD");
}
}  // namespace detail

}  // namespace db
