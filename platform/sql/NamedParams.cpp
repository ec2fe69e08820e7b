/*
 * Scans the SQL text once from left to right, copying it and putting "?" where a named parameter
 * stands. Quoted parts and comments go to helpers that copy them whole and return the index where
 * the scan resumes, so a colon inside them starts no parameter.
 */
#include "platform/sql/NamedParams_p.h"

namespace db {
namespace {

bool isNameStart(QChar c) { return (c.isLetter() && c.unicode() < 128) || c == u'_'; }

bool isNamePart(QChar c) {
  return isNameStart(c) || (c.isDigit() && c.unicode() < 128) || c == u'$';
}

// Copies a quoted part (a doubled quote stays inside) and returns the index after it.
qsizetype copyQuoted(const QString& sql, qsizetype i, QString& out) {
  const QChar quote = sql[i];
  out += quote;
  ++i;
  while (i < sql.size()) {
    out += sql[i];
    if (sql[i] == quote) {
      if (i + 1 < sql.size() && sql[i + 1] == quote) {
        out += sql[i + 1];
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  // An unclosed quote runs to the end of the text without an error.
  return i;
}

qsizetype copyUntil(const QString& sql, qsizetype i, const QString& end, QString& out) {
  const qsizetype found = sql.indexOf(end, i);
  // Without an end marker the rest of the text is copied.
  const qsizetype stop = found < 0 ? sql.size() : found + end.size();
  out += QStringView(sql).mid(i, stop - i);
  return stop;
}

}  // namespace

ParsedSql parseNamedParams(const QString& sql) {
  ParsedSql result;
  result.sql.reserve(sql.size());
  qsizetype i = 0;
  while (i < sql.size()) {
    const QChar c = sql[i];
    const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
    if (c == u'\'' || c == u'"') {
      i = copyQuoted(sql, i, result.sql);
    } else if (c == u'-' && next == u'-') {
      i = copyUntil(sql, i, QStringLiteral("\n"), result.sql);
    } else if (c == u'/' && next == u'*') {
      result.sql += QStringLiteral("/*");
      i = copyUntil(sql, i + 2, QStringLiteral("*/"), result.sql);
    } else if (c == u':' && next == u':') {
      result.sql += u':';
      i += 2;
    } else if (c == u':' && isNameStart(next)) {
      qsizetype end = i + 1;
      while (end < sql.size() && isNamePart(sql[end])) ++end;
      const QString name = sql.mid(i + 1, end - i - 1).toUpper();
      // ":a + :b + :A" gives placeholders A, B, A but names A, B.
      result.placeholders << name;
      if (!result.names.contains(name)) result.names << name;
      result.sql += u'?';
      i = end;
    } else {
      result.sql += c;
      ++i;
    }
  }
  return result;
}

}  // namespace db
