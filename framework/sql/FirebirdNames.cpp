#include "framework/sql/FirebirdNames.h"

namespace qdl {

QString storedName(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.size() >= 2 && trimmed.startsWith(u'"') && trimmed.endsWith(u'"'))
    return trimmed.mid(1, trimmed.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
  return trimmed.toUpper();
}

QString quotedName(const QString& name) {
  QString text = name;
  text.replace(u'"', QStringLiteral("\"\""));
  return u'"' + text + u'"';
}

QString writtenName(const QString& name) {
  return storedName(name) == name ? name : quotedName(name);
}

}  // namespace qdl
