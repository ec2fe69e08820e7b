#include "tests/support/TestDatabase.h"

#include "platform/sql/FirebirdRoot.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <map>
#include <stdexcept>

namespace testsupport {
namespace {

constexpr int kTestLockTimeoutSeconds = 2;
constexpr int kHangLockTimeoutSeconds = 120;

std::unique_ptr<QTemporaryDir> makeTempDir(const QString& prefix) {
  auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + u'/' + prefix + "-XXXXXX");
  if (!dir->isValid())
    throw std::runtime_error("Cannot create a temporary folder: " +
                             dir->errorString().toStdString());
  return dir;
}

std::unique_ptr<db::Connection> openConnection(const db::ConnectionParams& params) {
  auto connection = db::createConnection(params);
  connection->open();
  return connection;
}

void executeOnce(const db::ConnectionParams& params, const QString& sql) {
  auto connection = openConnection(params);
  connection->executeImmediate(sql);
  connection->close();
}

void copyDatabase(const QString& from, const QString& to) {
  if (!QFile::copy(from, to))
    throw std::runtime_error("Cannot copy the database " + from.toStdString() + " to " +
                             to.toStdString());
  QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace

// Under scripts/test, QDL_TEST_TEMPLATE_DIR names a folder that lives for one run: the first test
// process of the run builds there under a lock and every later one only copies. Without it, each
// process builds its own.
QString builtDatabase(const QString& key, const std::function<void(const TestDatabase&)>& build) {
  static std::map<QString, std::unique_ptr<TestDatabase>> ownBuilds;
  const QString runFolder = qEnvironmentVariable("QDL_TEST_TEMPLATE_DIR");
  if (runFolder.isEmpty()) {
    std::unique_ptr<TestDatabase>& own = ownBuilds[key];
    if (!own) {
      auto database = std::make_unique<TestDatabase>();
      build(*database);
      own = std::move(database);
    }
    return own->path();
  }

  // Test programs may use one key for different builds: the program is part of the name.
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  const QString name = QString::fromLatin1(
      QCryptographicHash::hash((program + u'\n' + key).toUtf8(), QCryptographicHash::Sha1)
          .toHex());
  if (!QDir().mkpath(runFolder))
    throw std::runtime_error("Cannot create the template folder " + runFolder.toStdString());
  const QString path = QDir(runFolder).filePath(name + QStringLiteral(".fdb"));
  if (QFile::exists(path)) return path;

  // A builder that dies leaves a lock that the next one finds stale by its process id; a live
  // builder's lock never goes stale, however long the build takes.
  QLockFile lock(path + QStringLiteral(".lock"));
  lock.setStaleLockTime(0);
  if (!lock.lock())
    throw std::runtime_error("Cannot lock the template " + path.toStdString());
  if (QFile::exists(path)) return path;
  TestDatabase database;
  build(database);
  // Renamed into place only when complete, so that a process that finds the file without taking
  // the lock never copies half of it.
  const QString part = path + QStringLiteral(".part");
  QFile::remove(part);
  copyDatabase(database.path(), part);
  if (!QFile::rename(part, path))
    throw std::runtime_error("Cannot move the template into place: " + path.toStdString());
  return path;
}

QString firebirdRoot() {
  // Kept for the whole process and removed at exit (QTemporaryDir removes links, never
  // what they point to).
  static const QString path = [] {
    static const std::unique_ptr<QTemporaryDir> dir = makeTempDir(QStringLiteral("qdl-fbroot"));
    db::prepareFirebirdRoot(dir->path());
    db::useFirebirdRoot(dir->path());
    return dir->path();
  }();
  return path;
}

TestDatabase::TestDatabase() {
  firebirdRoot();
  dir_ = makeTempDir(QStringLiteral("qdl-test-db"));
  path_ = dir_->filePath(QStringLiteral("test.fdb"));
  db::createFirebirdDatabase(params());
}

TestDatabase::TestDatabase(const QString& key,
                           const std::function<void(const TestDatabase&)>& build) {
  // No connection stays open on the built database, so the file is complete when copied.
  const QString original = builtDatabase(key, build);
  firebirdRoot();
  dir_ = makeTempDir(QStringLiteral("qdl-test-db"));
  path_ = dir_->filePath(QStringLiteral("test.fdb"));
  copyDatabase(original, path_);
}

TestDatabase::~TestDatabase() = default;

db::ConnectionParams TestDatabase::params() const {
  db::ConnectionParams params;
  params.kind = db::ServerKind::Firebird;
  params.database = path_;
  params.user = QStringLiteral("SYSDBA");
  params.lockTimeoutSeconds = kTestLockTimeoutSeconds;
  return params;
}

std::unique_ptr<db::Connection> TestDatabase::connect() const { return openConnection(params()); }

void TestDatabase::execute(const QString& sql) const { executeOnce(params(), sql); }

QString TestServerDatabase::skipReason() {
  return QStringLiteral(
      "QDL_TEST_FB_SERVER is not set: no loopback Firebird server to test against. Start one "
      "with: eval \"$(scripts/fbserver start /tmp/qdl-fbserver)\"");
}

std::optional<TestServerDatabase> TestServerDatabase::create() { return copyOf({}); }

std::optional<TestServerDatabase> TestServerDatabase::copyOf(const QString& from) {
  const QString server = qEnvironmentVariable("QDL_TEST_FB_SERVER");
  if (server.isEmpty()) return std::nullopt;
  firebirdRoot();

  const QString passwordFile = qEnvironmentVariable("QDL_TEST_FB_PASSWORD_FILE");
  QFile file(passwordFile);
  if (passwordFile.isEmpty() || !file.open(QIODevice::ReadOnly))
    throw std::runtime_error("QDL_TEST_FB_SERVER is set, but the password file \"" +
                             passwordFile.toStdString() + "\" cannot be read");

  TestServerDatabase database;
  database.server_ = server;
  database.password_ = QString::fromUtf8(file.readAll()).trimmed();
  database.dir_ = makeTempDir(QStringLiteral("qdl-test-serverdb"));
  database.filePath_ = database.dir_->filePath(QStringLiteral("test.fdb"));
  if (from.isEmpty())
    db::createFirebirdDatabase(database.params());
  else
    copyDatabase(from, database.filePath_);
  return database;
}

TestServerDatabase::TestServerDatabase(TestServerDatabase&&) noexcept = default;
TestServerDatabase& TestServerDatabase::operator=(TestServerDatabase&&) noexcept = default;
TestServerDatabase::~TestServerDatabase() = default;

db::ConnectionParams TestServerDatabase::params() const {
  db::ConnectionParams params;
  params.kind = db::ServerKind::Firebird;
  params.database = server_ + u':' + filePath_;
  params.user = QStringLiteral("SYSDBA");
  params.password = password_;
  params.lockTimeoutSeconds = kTestLockTimeoutSeconds;
  return params;
}

std::unique_ptr<db::Connection> TestServerDatabase::connect() const {
  return openConnection(params());
}

std::unique_ptr<db::Connection> TestServerDatabase::connectWaiting() const {
  db::ConnectionParams patient = params();
  patient.lockTimeoutSeconds = kHangLockTimeoutSeconds;
  return openConnection(patient);
}

void TestServerDatabase::execute(const QString& sql) const { executeOnce(params(), sql); }

void killAttachment(db::Connection& victim, const db::ConnectionParams& admin) {
  auto own = victim.prepare(QStringLiteral("select current_connection from rdb$database"));
  own->open();
  if (!own->next()) throw std::runtime_error("current_connection gave no row");
  const QVariant id = own->value(0);
  own->close();

  auto killer = openConnection(admin);
  auto kill =
      killer->prepare(QStringLiteral("delete from mon$attachments where mon$attachment_id = :ID"));
  kill->setParam(QStringLiteral("ID"), id);
  if (kill->execute() != 1) throw std::runtime_error("The attachment to kill was not found");

  // A server shuts the attachment down a moment later: wait until it is gone. Each look
  // needs a transaction of its own, which takes a fresh snapshot of the monitoring tables.
  auto look = killer->prepare(
      QStringLiteral("select count(*) from mon$attachments where mon$attachment_id = :ID"));
  look->setParam(QStringLiteral("ID"), id);
  const QDeadlineTimer deadline(60000);  // the bound of a hang, not a wait for the clock
  while (!deadline.hasExpired()) {
    killer->startTransaction();
    look->open();
    const bool gone = look->next() && look->value(0).toLongLong() == 0;
    killer->rollback();
    if (gone) return;
    QThread::msleep(50);
  }
  throw std::runtime_error("The killed attachment did not go away");
}

}  // namespace testsupport
