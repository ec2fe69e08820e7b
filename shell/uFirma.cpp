#include "shell/uFirma.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace qdl {

QString companyIniFile(const QString& name1, const QString& folder) {
  QString name = name1;
  for (QChar& c : name)
    if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) c = u'_';
  // "." and ".." as a whole name would still name a folder.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return {};
  const QString base = QFileInfo(folder).canonicalFilePath();
  if (base.isEmpty()) return {};
  const QFileInfo file(QDir(base).filePath(name + QStringLiteral(".ini")));
  const QString resolved = file.canonicalFilePath();  // empty when missing or a dangling link
  if (resolved.isEmpty() || !QFileInfo(resolved).isFile()) return {};
  if (QFileInfo(resolved).absolutePath() != base) return {};
  return resolved;
}

}  // namespace qdl
