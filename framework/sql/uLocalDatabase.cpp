/*
 * Makes the single seat's database ready to open: it sets up a private Firebird root in the data
 * folder, then creates the file if needed.
 */
#include "framework/sql/uLocalDatabase.h"

#include "base/uDataPaths.h"
#include "platform/sql/FirebirdRoot.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace qdl {

QString defaultDatabaseFile() { return qdl::dataFolder() + QStringLiteral("/quendorlast.fdb"); }

db::ConnectionParams prepareLocalDatabase(const QString& file, bool* created) {
  const QString root = qdl::dataFolder() + QStringLiteral("/firebird");
  if (!QDir().mkpath(root)) throw std::runtime_error("cannot create " + root.toStdString());
  // The root must be in place before the create further down, which already works through
  // Firebird.
  db::prepareFirebirdRoot(root);
  db::useFirebirdRoot(root);

  db::ConnectionParams params;
  params.kind = db::ServerKind::Firebird;
  // Absolute, so that the check, the create and the caller's open name the same file whatever the
  // working directory.
  params.database = QFileInfo(file).absoluteFilePath();
  params.user = QStringLiteral("SYSDBA");  // embedded access checks no password
  // Taken before the create, after which the file would exist and the answer be lost.
  const bool missing = !QFileInfo::exists(params.database);
  if (missing) {
    QDir().mkpath(QFileInfo(params.database).absolutePath());
    db::createFirebirdDatabase(params);
  }
  if (created) *created = missing;
  return params;
}

}  // namespace qdl
