#include "framework/sql/DatabaseNameLength.h"

#include <stdexcept>

namespace qdl {

void refuseLongDatabaseName(db::Connection& connection) {
  const db::ConnectionParams& params = connection.params();
  if (params.kind != db::ServerKind::Firebird || !params.qtDriver.isEmpty()) return;
  // The length alone passes where the name itself would be cut.
  auto statement = connection.prepare(QStringLiteral(
      "select octet_length(rdb$get_context('SYSTEM', 'DB_NAME')) from RDB$DATABASE"));
  statement->open();
  const qint64 bytes = statement->next() ? statement->value(0).toLongLong() : 0;
  statement->close();
  if (bytes <= kFirebirdNameBytes) return;
  throw std::runtime_error(
      QStringLiteral(
          "Die Datenbank \"%1\" kann nicht geöffnet werden: Ihre Datei liegt unter einem Pfad "
          "von %2 Bytes, Firebird verarbeitet aber höchstens %3 Bytes. Sicherung, "
          "Wiederherstellung und Neustrukturierung würden fehlschlagen. Bitte legen Sie die "
          "Datenbank in einen Ordner mit kürzerem Pfad; ein Verweis (Link) auf die Datei "
          "genügt nicht, da Firebird ihm folgt.")
          .arg(params.database)
          .arg(bytes)
          .arg(kFirebirdNameBytes)
          .toStdString());
}

}  // namespace qdl
