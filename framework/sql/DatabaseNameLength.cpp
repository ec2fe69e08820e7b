#include "framework/sql/DatabaseNameLength.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <stdexcept>

namespace qdl {

namespace {

[[noreturn]] void refuse(const QString& database, qint64 bytes) {
  throw std::runtime_error(
      QStringLiteral(
          "Die Datenbank \"%1\" kann nicht geöffnet werden: Ihre Datei liegt unter einem Pfad "
          "von %2 Bytes, Firebird verarbeitet aber höchstens %3 Bytes. Sicherung, "
          "Wiederherstellung und Neustrukturierung würden fehlschlagen. Bitte legen Sie die "
          "Datenbank in einen Ordner mit kürzerem Pfad; ein Verweis (Link) auf die Datei "
          "genügt nicht, da Firebird ihm folgt.")
          .arg(database)
          .arg(bytes)
          .arg(kFirebirdNameBytes)
          .toStdString());
}

}  // namespace

void refuseLongDatabaseName(db::Connection& connection) {
  const db::ConnectionParams& params = connection.params();
  if (params.kind != db::ServerKind::Firebird || !params.qtDriver.isEmpty()) return;
  // The length alone passes where the name itself would be cut.
  auto statement = connection.prepare(QStringLiteral(
      "select octet_length(rdb$get_context('SYSTEM', 'DB_NAME')) from RDB$DATABASE"));
  statement->open();
  const qint64 bytes = statement->next() ? statement->value(0).toLongLong() : 0;
  statement->close();
  if (bytes > kFirebirdNameBytes) refuse(params.database, bytes);
}

void refuseLongDatabaseFile(const QString& file) {
  QString existing = QFileInfo(file).absolutePath();
  QString rest = QFileInfo(file).fileName();
  while (!QFileInfo(existing).isDir() && existing != QDir::rootPath()) {
    rest = QFileInfo(existing).fileName() + u'/' + rest;
    existing = QFileInfo(existing).absolutePath();
  }
  const QString resolved = QFileInfo(existing).canonicalFilePath();
  const qint64 bytes =
      QFile::encodeName(QDir(resolved.isEmpty() ? existing : resolved).filePath(rest)).size();
  if (bytes > kFirebirdNameBytes) refuse(file, bytes);
}

}  // namespace qdl
