#include "tests/support/QuarnStandInScript.h"

#include <QtCore/QFile>

#include <stdexcept>

namespace testsupport {

namespace {

QStringList scriptStatements(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read " + file.fileName().toStdString());
  QStringList statements;
  QString current;
  // PSQL bodies end their own statements with ";": between "SET TERM ^ ;" and "SET TERM ; ^"
  // (as isql reads them) a statement ends with "^" instead.
  QChar terminator = u';';
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
    const QString trimmed = line.trimmed();
    // Only lines that start with the dashes are dropped, also inside a PSQL body; a comment behind
    // code stays in the statement.
    if (trimmed.startsWith(QStringLiteral("--"))) continue;
    if (trimmed.startsWith(QStringLiteral("SET TERM "), Qt::CaseInsensitive)) {
      // Index 9 is the first character after "SET TERM ": for "SET TERM ^ ;" that is "^".
      terminator = trimmed.at(9);
      continue;
    }
    current += line + u'\n';
    // A terminator counts only as the last character of a line, so a line never yields two
    // statements, and text after the last terminator is not returned.
    if (trimmed.endsWith(terminator)) {
      current = current.trimmed();
      // Trimming first makes the terminator the last character, so the chop removes just that.
      current.chop(1);
      statements << current;
      current.clear();
    }
  }
  return statements;
}

}  // namespace

QStringList quarnStandInStatements() {
  return scriptStatements(QStringLiteral(QDL_QUARN_STAND_IN_SCRIPT));
}

const char* quarnRegisterName(QuarnRegister kind) {
  switch (kind) {
    case QuarnRegister::RowLocked:
      return "RowLocked";
    case QuarnRegister::ByHandle:
      return "ByHandle";
    case QuarnRegister::Exclusive:
      return "Exclusive";
    case QuarnRegister::AsRows:
      return "AsRows";
    case QuarnRegister::NumberOnLock:
      return "NumberOnLock";
  }
  return "";
}

QStringList quarnRegisterStatements(QuarnRegister kind) {
  const char* file = nullptr;
  switch (kind) {
    case QuarnRegister::RowLocked:
      return {};
    case QuarnRegister::ByHandle:
      file = "QuarnHandleRegister.sql";
      break;
    case QuarnRegister::Exclusive:
      file = "QuarnExclusiveRegister.sql";
      break;
    case QuarnRegister::AsRows:
      file = "QuarnReservationRows.sql";
      break;
    case QuarnRegister::NumberOnLock:
      file = "QuarnNumberOnReserve.sql";
      break;
  }
  return scriptStatements(QStringLiteral(QDL_QUARN_REGISTER_FOLDER "/") +
                          QString::fromLatin1(file));
}

}  // namespace testsupport
