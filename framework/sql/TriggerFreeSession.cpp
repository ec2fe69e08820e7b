/*
 * Builds the pieces of a message that asks an administrator to type something in a terminal. One
 * printability test serves both the check of a text and the display of a name, so the two agree on
 * which characters need escaping.
 */
#include "framework/sql/TriggerFreeSession.h"

#include "framework/sql/FirebirdNames.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

namespace qdl {
namespace {

bool printable(char32_t point) { return QChar::isPrint(point); }

}  // namespace

QString shellWord(const QString& word) {
  // Anchored to the very end: "$" passes a line break there.
  static const QRegularExpression plain(
      QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9/:._-]+")));
  if (plain.match(word).hasMatch()) return word;
  QString quoted = word;
  // Nothing can be escaped inside single quotes, so each one closes the string, adds an escaped
  // quote and reopens it: it's becomes 'it'\''s'. An empty word fails the pattern above and comes
  // out as ''.
  quoted.replace(u'\'', QStringLiteral("'\\''"));
  return u'\'' + quoted + u'\'';
}

bool typeable(const QString& text) {
  // Whole code points, because half of a surrogate pair would be judged unprintable.
  const QList<uint> points = text.toUcs4();
  return std::all_of(points.begin(), points.end(),
                     [](uint point) { return printable(char32_t(point)); });
}

QString shownName(const QString& name) {
  QString shown;
  for (const char32_t point : quotedName(name).toUcs4()) {
    if (printable(point)) {
      shown += QString::fromUcs4(&point, 1);
      continue;
    }
    const bool wide = point > 0xFFFF;
    shown += (wide ? QStringLiteral("\\U") : QStringLiteral("\\u")) +
             QString::number(uint(point), 16).toUpper().rightJustified(wide ? 8 : 4, u'0');
  }
  return shown;
}

QString triggerFreeSession(const QString& database) {
  return QStringLiteral(
             "isql -nodbtriggers -user SYSDBA %1\n(unter Debian und Ubuntu heißt es isql-fb; "
             "das Kennwort in der Umgebungsvariablen ISC_PASSWORD; ohne -nodbtriggers liefen "
             "Trigger des Besitzers der Datenbank mit den Rechten von SYSDBA)")
      .arg(shellWord(database));
}

}  // namespace qdl
