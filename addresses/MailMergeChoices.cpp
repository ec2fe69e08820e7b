/*
 * Decides by text search, without an SQL parser, whether a list's WHERE clause can run against a
 * data source, and builds the combined SQL. The clause's column qualifiers are compared with the
 * names in the source's FROM part; a source that covers them all can then take the clause through
 * MergeWhereClause. All functions work on copies of their arguments and share no state.
 */
#include "addresses/MailMergeChoices.h"

namespace qdl {

namespace mailmergechoices {

// Removes every text between two `quote` characters, the quotes included, first pair first.
// With `keepQualifiers`, a quoted name followed by "." qualifies a column: it stays, unquoted.
QString withoutQuoted(QString text, QChar quote, bool keepQualifiers = false) {
  qsizetype from = 0;
  for (;;) {
    const qsizetype open = text.indexOf(quote, from);
    if (open < 0) return text;
    const qsizetype close = text.indexOf(quote, open + 1);
    if (close < 0) return text;
    if (keepQualifiers && close + 1 < text.size() && text.at(close + 1) == u'.') {
      text.remove(close, 1);
      text.remove(open, 1);
      // With both quotes gone, the "." has moved to close - 1, so the search goes on there.
      // "Adresse"."Name1" first becomes Adresse."Name1"; the second pair has no "." after it and
      // is removed whole.
      from = close - 1;
    } else {
      text.remove(open, close - open + 1);
      from = open;
    }
  }
}

}  // namespace mailmergechoices

QString normalizeMailMergeClause(const QString& clause) {
  if (clause.isEmpty()) return clause;
  if (clause.trimmed().left(5).toUpper() == u"WHERE") return clause;
  return QStringLiteral("where ") + clause;
}

QStringList ExtractWhereTables(const QString& clause) {
  QString text = mailmergechoices::withoutQuoted(clause, u'"', true);
  // Single-quoted values go too, so a "." inside a text such as 'St. Anton' is not taken for a
  // qualifier.
  text = mailmergechoices::withoutQuoted(text, u'\'');
  for (QChar& c : text)
    if (c == u'(' || c == u')' || c == u'>' || c == u'<' || c == u'=' || c == u'!') c = u' ';
  text = u' ' + text.toLower() + u' ';
  QStringList tables;
  for (qsizetype dot = text.indexOf(u'.'); dot >= 0; dot = text.indexOf(u'.')) {
    qsizetype start = dot;
    while (start > 0 && text.at(start - 1) != u' ') --start;
    const QString name = text.mid(start, dot - start);
    if (!name.isEmpty() && !tables.contains(name)) tables << name;
    // Each pass removes at least the ".", so the loop ends. In "a.b.c" the first pass finds a and
    // leaves "b.c", and the next finds b.
    text.remove(start, dot - start + 1);
  }
  return tables;
}

// Reduces the FROM part to a comma list: "from Adresse a left join Bezirk bez on a.x = bez.y where
// ..." becomes "adresse a,bezirk bez", then adresse, a, bezirk, bez. The one-letter alias is
// dropped at the end, so a clause qualified with it finds no match.
QStringList ExtractFromTables(const QString& sql) {
  QString text = sql.toLower();
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace(u'\r', u' ').replace(u'\n', u' ');
  const qsizetype from = text.indexOf(QStringLiteral(" from "));
  if (from >= 0) text = text.mid(from + 6);
  for (const char* keyword : {" where ", " order by ", " group by ", " having ", " union "}) {
    const qsizetype at = text.indexOf(QLatin1String(keyword));
    if (at >= 0) text.truncate(at + 1);
  }
  // Each word leaves a blank behind, so in " left outer join " the next word still has the blank
  // its own pattern needs.
  for (const char* joinWord : {" left ", " right ", " full ", " outer ", " inner "})
    text.replace(QLatin1String(joinWord), QStringLiteral(" "));
  text.replace(QStringLiteral(" join "), QStringLiteral(", "));
  while (text.contains(QStringLiteral("  ")))
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
  while (text.contains(QStringLiteral(", ")) || text.contains(QStringLiteral(" ,"))) {
    text.replace(QStringLiteral(", "), QStringLiteral(","));
    text.replace(QStringLiteral(" ,"), QStringLiteral(","));
  }
  for (qsizetype on = text.indexOf(QStringLiteral(" on ")); on >= 0;
       on = text.indexOf(QStringLiteral(" on "))) {
    const qsizetype comma = text.indexOf(u',', on);
    text.remove(on, comma < 0 ? text.size() - on : comma - on);
  }
  text = text.trimmed();
  text.replace(u' ', u',');
  QStringList tables;
  for (const QString& part : text.split(u','))
    if (part.size() > 2) tables << part;
  return tables;
}

bool AllTablesCovered(const QStringList& whereTables, const QStringList& fromTables) {
  for (const QString& table : whereTables)
    if (!fromTables.contains(table, Qt::CaseInsensitive)) return false;
  return true;
}

QString MergeWhereClause(const QString& sql, const QString& clause) {
  QString text = sql;
  text.replace(u'\r', u' ').replace(u'\n', u' ');
  const QString upper = text.toUpper();
  QString merged = clause;
  if (upper.contains(QStringLiteral(" WHERE "))) {
    const qsizetype where = merged.indexOf(QStringLiteral("where "), 0, Qt::CaseInsensitive);
    if (where >= 0) merged.replace(where, 6, QStringLiteral(" and "));
  }
  // GROUP, HAVING and ORDER follow each other in this order in SQL, so the first one found is
  // where the clause must go in.
  qsizetype at = upper.indexOf(QStringLiteral(" GROUP "));
  if (at < 0) at = upper.indexOf(QStringLiteral(" HAVING "));
  if (at < 0) at = upper.indexOf(QStringLiteral(" ORDER "));
  if (at >= 0) return text.left(at) + u' ' + merged + u' ' + text.mid(at);
  return text + u' ' + merged;
}

// A clause without qualified columns fits every source.
bool mailMergeSourceFits(const QStringList& whereTables, const QString& sql) {
  return whereTables.isEmpty() || AllTablesCovered(whereTables, ExtractFromTables(sql));
}

}  // namespace qdl
