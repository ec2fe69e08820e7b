#include "framework/sql/TriggerFreeSession.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

namespace qdl {

QString shellWord(const QString& word) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/:._-]+$"));
  if (plain.match(word).hasMatch()) return word;
  QString quoted = word;
  quoted.replace(u'\'', QStringLiteral("'\\''"));
  return u'\'' + quoted + u'\'';
}

bool typeable(const QString& text) {
  const QList<uint> points = text.toUcs4();
  return std::all_of(points.begin(), points.end(),
                     [](uint point) { return QChar::isPrint(char32_t(point)); });
}

QString triggerFreeSession(const QString& database) {
  return QStringLiteral(
             "isql -nodbtriggers -user SYSDBA %1\n(unter Debian und Ubuntu heißt es isql-fb; "
             "das Kennwort in der Umgebungsvariablen ISC_PASSWORD; ohne -nodbtriggers liefen "
             "Trigger des Besitzers der Datenbank mit den Rechten von SYSDBA)")
      .arg(shellWord(database));
}

}  // namespace qdl
