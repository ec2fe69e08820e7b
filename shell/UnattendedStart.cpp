#include "shell/UnattendedStart.h"

#include <QtCore/QTextStream>

namespace {
QString& UnattendedOption() {
  static QString option;
  return option;
}
}  // namespace

namespace qdl {

void setUnattendedStart(const QString& option) { UnattendedOption() = option; }

bool dialogAllowedAtStart(const QString& dialog) {
  const QString& option = UnattendedOption();
  if (option.isEmpty()) return true;
  QTextStream(stderr) << QStringLiteral(
                             "Quendorlast: Der Start mit --%1 zeigt keine Dialoge, braucht aber "
                             "den %2. Das Programm endet. Mit einer automatischen Anmeldung und "
                             "einem einzigen Datenbankeintrag startet es ohne Dialog.\n")
                             .arg(option, dialog);
  return false;
}

}  // namespace qdl
