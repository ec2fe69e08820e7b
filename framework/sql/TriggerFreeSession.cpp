#include "framework/sql/TriggerFreeSession.h"

#include <QtCore/QRegularExpression>

namespace qdl {

QString shellWord(const QString& word) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/:._-]+$"));
  if (plain.match(word).hasMatch()) return word;
  QString quoted = word;
  quoted.replace(u'\'', QStringLiteral("'\\''"));
  return u'\'' + quoted + u'\'';
}

QString triggerFreeSession(const QString& database) {
  return QStringLiteral(
             "isql -nodbtriggers -user SYSDBA %1\n(unter Debian und Ubuntu heißt es isql-fb; "
             "das Kennwort in der Umgebungsvariablen ISC_PASSWORD; ohne -nodbtriggers liefen "
             "Trigger des Besitzers der Datenbank mit den Rechten von SYSDBA)")
      .arg(shellWord(database));
}

}  // namespace qdl
