#include "framework/sql/uSqlConditions.h"

#include <QtCore/QStringView>

namespace {

bool isLineBlank(QChar c) { return c == u' ' || c == u'\r' || c == u'\n'; }

// Without a leading keyword that is followed by a blank, CR or LF, what is left trimmed.
QStringView withoutLeadingWord(QStringView part, QStringView word) {
  if (part.size() <= word.size() || !part.startsWith(word, Qt::CaseInsensitive) ||
      !isLineBlank(part.at(word.size())))
    return part;
  return part.mid(word.size()).trimmed();
}

// Removes a leading keyword that is followed by a blank, CR or LF, and trims what is left.
bool removeLeadingWord(QString& part, QStringView word) {
  if (part.size() <= word.size() || !part.startsWith(word, Qt::CaseInsensitive) ||
      !isLineBlank(part.at(word.size()))) {
    return false;
  }
  part = part.mid(word.size()).trimmed();
  return true;
}

// The general number format of the program: up to 15 significant digits, fixed notation from
// 0.00001 up to 15 integer digits, otherwise "1.5E-6" / "1E20". Always with a decimal point.
QString formatGeneralFloat(double value) {
  QString text = QString::number(value, 'g', 15);
  const qsizetype e = text.indexOf(u'e');
  if (e < 0) return text;
  const int exponent = text.mid(e + 1).toInt();
  if (exponent == -5) {
    // Qt switches to the exponent one decade earlier than the program did.
    text = QString::number(value, 'f', 19);
    while (text.endsWith(u'0')) text.chop(1);
    return text;
  }
  return text.left(e) + u'E' + QString::number(exponent);
}

QString dateText(const QDateTime& value, bool withTime) {
  // A null date is the program's date-time 0.
  const QDateTime dateTime = value.isValid() ? value : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
  const QDate date = dateTime.date();
  QString text = QStringLiteral("%1.%2.%3").arg(date.day()).arg(date.month()).arg(date.year());
  if (withTime) {
    const QTime time = dateTime.time();
    text += QStringLiteral(" %1:%2:%3").arg(time.hour()).arg(time.minute()).arg(time.second());
  }
  return text;
}

}  // namespace

namespace qdl {

QString sqlUpperCase(const QString& text) {
  // Character by character, as Firebird's upper() does on UTF8: the simple case mapping, so
  // that "ß" stays one character where QString::toUpper() would write "SS".
  QString result;
  result.reserve(text.size());
  for (char32_t c : text.toUcs4()) {
    const char32_t upper = QChar::toUpper(c);
    result.append(QStringView(QChar::fromUcs4(upper)));
  }
  return result;
}

QString quoteSqlValue(const QString& value, TServerType type) {
  QString quoted = value;
  if (resolveServerType(type) == TServerType::stMySql) {
    quoted.replace(u'\\', QStringLiteral("\\\\"));
  }
  quoted.replace(u'\'', QStringLiteral("''"));
  return u'\'' + quoted + u'\'';
}

}  // namespace qdl

QString BuildSqlCondition(const QString& field, const QString& op, const QString& value,
                          bool fieldFolded, bool caseSensitive, TServerType type) {
  type = qdl::resolveServerType(type);
  QString text = value;
  QString fieldText = field;

  if (op.trimmed().compare(u"like", Qt::CaseInsensitive) == 0) {
    // A plain value matches from the start; "*" or "&" in front matches anywhere.
    if (text.startsWith(u'&')) text[0] = u'%';
    if (!text.startsWith(u'*')) {
      if (!text.endsWith(u'%')) text += u'%';
    } else {
      text.remove(0, 1);
      if (!text.endsWith(u'%')) text += u'%';
      text.prepend(u'%');
    }
  }

  if (!caseSensitive) {
    text = qdl::sqlUpperCase(text);
    if (!fieldFolded) fieldText = QStringLiteral("upper(") + fieldText + u')';
  }

  const QString literal = qdl::quoteSqlValue(text, type);
  if (type == TServerType::stOracle && text.trimmed().isEmpty()) {
    // Oracle stores an empty text as NULL.
    const QString nullTest =
        op.trimmed() == u"<>" ? QStringLiteral(" is not null))") : QStringLiteral(" is null))");
    return QStringLiteral("((") + fieldText + u' ' + op + u' ' + literal +
           QStringLiteral(") or (") + fieldText + nullTest;
  }
  return fieldText + u' ' + op + u' ' + literal;
}

QString BuildSqlConditionInt(const QString& field, const QString& op, qint64 value,
                             TServerType /*type*/) {
  return field + u' ' + op + u' ' + QString::number(value);
}

QString BuildSqlConditionDate(const QString& field, const QString& op, const QDateTime& value,
                              bool withTime, TServerType /*type*/) {
  return field + u' ' + op + QStringLiteral(" '") + dateText(value, withTime) + u'\'';
}

QString BuildSqlConditionFloat(const QString& field, const QString& op, double value) {
  return field + u' ' + op + u' ' + formatGeneralFloat(value);
}

QString BuildSqlEqualsText(const QString& field, const QString& value) {
  return BuildSqlCondition(field, QStringLiteral("="), value, false, true, TServerType::stCurrent);
}

QString BuildSqlEqualsInt(const QString& field, qint64 value) {
  return BuildSqlConditionInt(field, QStringLiteral("="), value);
}

QString BuildSqlEqualsDate(const QString& field, const QDateTime& value, bool withTime) {
  return BuildSqlConditionDate(field, QStringLiteral("="), value, withTime);
}

QString BuildWhereClause(const QString& part1, const QString& part2, const QString& part3,
                         const QString& part4) {
  QString clause;
  // On views of the parts, appended in place: a record builds a clause for each row it
  // deletes or reads by key.
  for (const QString* part : {&part1, &part2, &part3, &part4}) {
    const QStringView text =
        withoutLeadingWord(withoutLeadingWord(QStringView(*part).trimmed(), u"where"), u"and");
    if (text.isEmpty()) continue;
    clause.append(clause.isEmpty() ? u" where (" : u"and (").append(text).append(u") ");
  }
  return clause;
}

QString BuildOrderByClause(const QString& part1, const QString& part2, const QString& part3,
                           const QString& part4) {
  QString clause;
  for (const QString* part : {&part1, &part2, &part3, &part4}) {
    QString text = part->trimmed();
    removeLeadingWord(text, u"order");
    removeLeadingWord(text, u"by");
    if (text.isEmpty()) continue;
    clause += (clause.isEmpty() ? QStringLiteral(" order by ") : QStringLiteral(", ")) + text;
  }
  return clause;
}

namespace qdl {

QString whereConditions(const QStringList& conditions) {
  QString text;
  for (qsizetype i = 0; i < conditions.size(); ++i)
    text += (i == 0 ? QStringLiteral(" where ") : QStringLiteral(" and ")) + conditions[i];
  return text;
}

QString idCondition(const QString& field, int id) {
  return id != 0 ? BuildSqlConditionInt(field, QStringLiteral("="), id) : QString();
}

QString billedCondition(const QString& field, int drucken) {
  if (drucken != 1 && drucken != 2) return {};
  return BuildSqlConditionInt(field, QStringLiteral("="), drucken == 1 ? 0 : 1);
}

QString likeCondition(const QString& field, const QString& text) {
  return BuildSqlCondition(field, QStringLiteral("like"), text, false, false);
}

QString dayCondition(const QString& field, const QString& op, const QDate& date) {
  return BuildSqlConditionDate(field, op, QDateTime(date, QTime(0, 0)), false);
}

void addDayRangeConditions(QStringList& conditions, const QString& field, const QDate& from,
                           const QDate& to) {
  if (from.isValid()) conditions << dayCondition(field, QStringLiteral(">="), from);
  if (to.isValid()) conditions << dayCondition(field, QStringLiteral("<="), to);
}

void addHelperCountCondition(QStringList& conditions, const QString& from, int times) {
  if (times <= 0) return;
  // The inner query's own tables hide the outer ones of the same names.
  const QString having = times == 1
                             ? QStringLiteral(" having count(adresse.id) = 1")
                             : QStringLiteral(" having count(adresse.id) > %1").arg(times - 1);
  conditions << QStringLiteral("adresse.id in ( Select adresse.id ") + from +
                    whereConditions(conditions) + QStringLiteral(" group by adresse.id ") + having +
                    u')';
}

QStringList eventOverviewConditions(const QString& event, const QString& eventKey, const QDate& von,
                                    const QDate& bis, int status, const QString& addressKey) {
  QStringList conditions;
  if (!eventKey.isEmpty()) conditions << likeCondition(event + QStringLiteral(".Vkey"), eventKey);
  addDayRangeConditions(conditions, event + QStringLiteral(".datum_von"), von, bis);
  if (status > 0)
    conditions << BuildSqlConditionInt(event + QStringLiteral("_teilnehmer.Status"),
                                       QStringLiteral("="), status - 1);
  if (!addressKey.isEmpty())
    conditions << likeCondition(QStringLiteral("Adresse.vkey"), addressKey);
  return conditions;
}

}  // namespace qdl
