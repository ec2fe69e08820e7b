/*
 * Chooses the data folder: first the one given to setDataFolder, then the environment variable,
 * then a default below the user's generic data location.
 */
#include "base/uDataPaths.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

namespace qdl {

namespace {
QString& overrideFolder() {
  static QString folder;
  return folder;
}
}  // namespace

QString dataFolder() {
  if (!overrideFolder().isEmpty()) return overrideFolder();
  const QString fromEnvironment = qEnvironmentVariable("QUENDORLAST_DATA_DIR");
  if (!fromEnvironment.isEmpty()) return QDir::cleanPath(fromEnvironment);
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/Quendorlast");
}

void setDataFolder(const QString& folder) {
  // An empty folder removes the override, so dataFolder consults the environment again.
  overrideFolder() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

}  // namespace qdl
