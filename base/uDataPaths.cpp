#include "base/uDataPaths.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

namespace {
QString& overrideFolder() {
  static QString folder;
  return folder;
}
}  // namespace

QString DataFolder() {
  if (!overrideFolder().isEmpty()) return overrideFolder();
  const QString fromEnvironment = qEnvironmentVariable("QUENDORLAST_DATA_DIR");
  if (!fromEnvironment.isEmpty()) return QDir::cleanPath(fromEnvironment);
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/Quendorlast");
}

void SetDataFolder(const QString& folder) {
  overrideFolder() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}
