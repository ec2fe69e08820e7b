#include "tests/support/QuarnStandInScript.h"

#include <QtCore/QFile>

#include <stdexcept>

namespace testsupport {

QStringList quarnStandInStatements() {
  QFile file(QStringLiteral(QDL_QUARN_STAND_IN_SCRIPT));
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read " + file.fileName().toStdString());
  QStringList statements;
  QString current;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
    if (line.trimmed().startsWith(QStringLiteral("--"))) continue;
    current += line + u'\n';
    if (line.trimmed().endsWith(u';')) {
      current = current.trimmed();
      current.chop(1);
      statements << current;
      current.clear();
    }
  }
  return statements;
}

}  // namespace testsupport
