#include "framework/sql/uTransformSql.h"

#include "framework/sql/uSqlParams.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QStringView>

#include <array>

// The rewriting works on the text with a small word scanner; it does not parse SQL. Positions
// are indexes into the text; -1 stands for "none".

namespace {

constexpr qsizetype kNone = -1;

const QStringList& keywords() {
  static const QStringList list = {
      QStringLiteral(","),         QStringLiteral("join"),  QStringLiteral("inner"),
      QStringLiteral("left"),      QStringLiteral("right"), QStringLiteral("outer"),
      QStringLiteral("select"),    QStringLiteral("where"), QStringLiteral("from"),
      QStringLiteral("order"),     QStringLiteral("group"), QStringLiteral("by"),
      QStringLiteral("having"),    QStringLiteral("union"), QStringLiteral("leftouter"),
      QStringLiteral("rightouter")};
  return list;
}

const QStringList& joinWords() {
  static const QStringList list = {QStringLiteral("join"),      QStringLiteral("inner"),
                                   QStringLiteral("left"),      QStringLiteral("right"),
                                   QStringLiteral("leftouter"), QStringLiteral("rightouter")};
  return list;
}

// Words after which the FROM list being read is over (its WHERE clause, a sub-select, ...).
const QStringList& clauseWords() {
  static const QStringList list = {QStringLiteral("select"), QStringLiteral("where"),
                                   QStringLiteral("from"),   QStringLiteral("order"),
                                   QStringLiteral("group"),  QStringLiteral("by"),
                                   QStringLiteral("having"), QStringLiteral("union")};
  return list;
}

bool isKeyword(const QString& word) { return keywords().contains(word, Qt::CaseInsensitive); }
bool isJoinWord(const QString& word) { return joinWords().contains(word, Qt::CaseInsensitive); }
bool isClauseWord(const QString& word) { return clauseWords().contains(word, Qt::CaseInsensitive); }
bool sameSqlWord(const QString& a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool isSqlBlank(QChar c) { return c == u' ' || c == u'\r' || c == u'\n'; }
bool isSqlQuote(QChar c) { return c == u'\'' || c == u'"'; }

// Follows the quoted texts of a statement read character by character.
class SqlQuotes {
 public:
  // True when `c` belongs to a quoted text, the quotes included.
  bool Take(QChar c) {
    if (!quote_.isNull()) {
      if (c == quote_) quote_ = QChar();
      return true;
    }
    if (!isSqlQuote(c)) return false;
    quote_ = c;
    return true;
  }

 private:
  QChar quote_;  // the open quote; null outside quotes
};

struct SqlWord {
  QString text;  // empty at the end of the text
  qsizetype start = 0;
  qsizetype end = 0;  // behind the word's last character
};

// The word at or after `from`. Blanks delimit, and so do the extra delimiters, each of which is
// a word of its own when the word starts on it. Nothing delimits inside quotes.
SqlWord NextWord(const QString& text, qsizetype from, QStringView extra = {}) {
  const qsizetype size = text.size();
  qsizetype at = from;
  while (at < size && isSqlBlank(text.at(at))) ++at;
  if (at >= size) return {QString(), size, size};

  const qsizetype start = at;
  if (extra.contains(text.at(at))) {
    // Comparison operators of two characters stay one word.
    static constexpr std::array<QStringView, 4> operators = {u">=", u"<=", u"<>", u"!="};
    const QStringView pair = QStringView(text).mid(at, 2);
    for (QStringView op : operators) {
      if (pair == op) return {op.toString(), start, start + 2};
    }
    return {QString(text.at(at)), start, start + 1};
  }

  SqlQuotes quotes;
  for (; at < size; ++at) {
    const QChar c = text.at(at);
    if (!quotes.Take(c) && (isSqlBlank(c) || extra.contains(c))) break;
  }
  return {text.mid(start, at - start).trimmed(), start, at};
}

bool isWordBoundary(QChar c, QStringView extra) {
  return isSqlBlank(c) || c == u'(' || c == u')' || extra.contains(c);
}

// Position of `word` (any case) at or after `from`, standing between blanks, parentheses or
// extra delimiters, or at either end of the text. Quoted texts are never searched: a value
// inside its quotes must not steer the rewriting.
qsizetype FindWord(const QString& text, QStringView word, qsizetype from, QStringView extra = {}) {
  const qsizetype size = text.size();
  SqlQuotes quotes;
  for (qsizetype at = from; at < size; ++at) {
    const QChar c = text.at(at);
    if (quotes.Take(c)) continue;
    const qsizetype after = at + word.size();
    if (after > size) break;
    if (QStringView(text).mid(at, word.size()).compare(word, Qt::CaseInsensitive) != 0) continue;
    const bool boundaryBefore = at == 0 || isWordBoundary(text.at(at - 1), extra);
    const bool boundaryAfter = after == size || isWordBoundary(text.at(after), extra);
    if (boundaryBefore && boundaryAfter) return at;
  }
  return kNone;
}

// The text with every comment ("--" to the end of its line, "/* */") blanked out; quoted texts
// are no comments. Positions stay as they are.
QString WithoutComments(const QString& text) {
  QString plain = text;
  const qsizetype size = plain.size();
  SqlQuotes quotes;
  for (qsizetype at = 0; at < size; ++at) {
    const QChar c = plain.at(at);
    if (quotes.Take(c)) continue;
    if (at + 1 >= size) break;
    const QChar second = plain.at(at + 1);
    if (c == u'-' && second == u'-') {
      for (; at < size && plain.at(at) != u'\n' && plain.at(at) != u'\r'; ++at) plain[at] = u' ';
    } else if (c == u'/' && second == u'*') {
      const qsizetype close = plain.indexOf(QStringLiteral("*/"), at + 2);
      const qsizetype end = close < 0 ? size : close + 2;
      for (; at < end; ++at) plain[at] = u' ';
      --at;
    }
  }
  return plain;
}

// True when the whole text is one parenthesised group, "(a) or (b)" is not.
bool isOneGroup(const QString& condition) {
  if (!condition.startsWith(u'(') || !condition.endsWith(u')')) return false;
  int depth = 0;
  SqlQuotes quotes;
  for (qsizetype at = 0; at < condition.size(); ++at) {
    const QChar c = condition.at(at);
    if (quotes.Take(c)) continue;
    if (c == u'(') {
      ++depth;
    } else if (c == u')' && --depth == 0) {
      return at == condition.size() - 1;
    }
  }
  return false;
}

enum class JoinKind { Inner, Left, Right };

struct JoinPart {
  JoinKind kind = JoinKind::Inner;
  QString table;
  QString alias;
};

// Reads "inner join T [A] on", "left outer join ...", "right outer join ..." starting at the
// join word; `at` moves behind "on".
JoinPart readJoin(const QString& text, const SqlWord& joinWord, qsizetype& at) {
  static const QString noOuter =
      QStringLiteral("Zu left oder right wurde kein folgendes outer gefunden!");
  static const QString noJoin =
      QStringLiteral("Zu inner, left oder right wurde kein folgendes Join gefunden!");
  static const QString noOn = QStringLiteral("Zum Join wurde kein ON gefunden");
  const QStringView comma = u",";

  JoinPart join;
  at = joinWord.end;
  const QString& kind = joinWord.text;
  if (sameSqlWord(kind, u"inner")) {
    join.kind = JoinKind::Inner;
  } else if (sameSqlWord(kind, u"leftouter")) {
    join.kind = JoinKind::Left;
  } else if (sameSqlWord(kind, u"rightouter")) {
    join.kind = JoinKind::Right;
  } else if (sameSqlWord(kind, u"left") || sameSqlWord(kind, u"right")) {
    const SqlWord outer = NextWord(text, at, comma);
    if (!sameSqlWord(outer.text, u"outer")) throw qdl::TransformSqlError(noOuter.toStdString());
    at = outer.end;
    join.kind = sameSqlWord(kind, u"left") ? JoinKind::Left : JoinKind::Right;
  } else {
    throw qdl::TransformSqlError(noJoin.toStdString());
  }

  const SqlWord joinKeyword = NextWord(text, at, comma);
  if (!sameSqlWord(joinKeyword.text, u"join")) throw qdl::TransformSqlError(noJoin.toStdString());
  const SqlWord table = NextWord(text, joinKeyword.end, comma);
  join.table = table.text;
  SqlWord next = NextWord(text, table.end, comma);
  if (sameSqlWord(next.text, u"as")) {
    throw qdl::TransformSqlError(
        QStringLiteral("Ein Tabellenalias mit AS kann nicht umgeschrieben werden!").toStdString());
  }
  if (sameSqlWord(next.text, u"on")) {
    join.alias = join.table;
  } else {
    join.alias = next.text;
    next = NextWord(text, next.end, comma);
    if (!sameSqlWord(next.text, u"on")) throw qdl::TransformSqlError(noOn.toStdString());
  }
  at = next.end;
  return join;
}

struct OnCondition {
  QString text;                  // " (cond) "
  qsizetype end = 0;             // behind its last word
  bool closedSubSelect = false;  // ended at a ")" it did not open
};

// Reads the ON condition word by word up to a keyword, the end of the text or an unbalanced
// ")"; every column of the optional side gets " (+)".
OnCondition readOnCondition(const QString& text, qsizetype at, const QStringList& markers,
                            const QString& joinedTable) {
  const QStringView extra = u"=<>!()";
  OnCondition condition;
  condition.end = at;
  QString words;
  int depth = 0;
  for (;;) {
    const SqlWord word = NextWord(text, at, extra);
    if (word.text.isEmpty() || isKeyword(word.text)) break;
    if (word.text == u")") {
      if (depth == 0) {
        condition.closedSubSelect = true;
        break;
      }
      --depth;
    } else if (word.text == u"(") {
      ++depth;
    }
    words += u' ' + word.text;
    for (const QString& marker : markers) {
      if (word.text.startsWith(marker, Qt::CaseInsensitive)) {
        words += QStringLiteral(" (+)");
        break;
      }
    }
    at = word.end;
    condition.end = word.end;
  }
  words = words.trimmed();
  if (words.isEmpty() || depth > 0) {
    // A sub-select or an open parenthesis: moving it into the WHERE clause would break it.
    throw qdl::TransformSqlError(QStringLiteral("Die ON-Bedingung zu %1 kann nicht umgeschrieben "
                                                "werden (leer, offene Klammer oder Unterabfrage)!")
                                     .arg(joinedTable)
                                     .toStdString());
  }
  if (!isOneGroup(words)) words = u'(' + words + u')';
  condition.text = u' ' + words + u' ';
  return condition;
}

struct WhereExtent {
  qsizetype end = 0;  // behind the condition's last word
  bool topLevelOr = false;
};

// The condition behind "where" up to its clause's end: GROUP, HAVING, UNION, ORDER, the end of
// the text or the ")" that closes a sub-select.
WhereExtent whereExtent(const QString& text, qsizetype at) {
  WhereExtent extent;
  extent.end = at;
  int depth = 0;
  for (;;) {
    const SqlWord word = NextWord(text, at, u"()");
    if (word.text.isEmpty()) break;
    if (word.text == u"(") {
      ++depth;
    } else if (word.text == u")") {
      if (depth == 0) break;
      --depth;
    } else if (depth == 0) {
      if (sameSqlWord(word.text, u"group") || sameSqlWord(word.text, u"having") ||
          sameSqlWord(word.text, u"union") || sameSqlWord(word.text, u"order")) {
        break;
      }
      if (sameSqlWord(word.text, u"or")) extent.topLevelOr = true;
    }
    at = word.end;
    extent.end = word.end;
  }
  return extent;
}

// Puts the collected join conditions into the statement's WHERE clause, or makes one.
void placeJoinConditions(QString& text, qsizetype position, qsizetype replaceEnd,
                         const QString& conditions) {
  qsizetype limit = replaceEnd;
  if (limit == kNone) limit = FindWord(text, u"select", position);
  const auto before = [limit](qsizetype found) {
    return found != kNone && (limit == kNone || found < limit);
  };

  const qsizetype where = FindWord(text, u"where", position);
  if (before(where)) {
    const qsizetype behindWhere = where + 5;
    const WhereExtent extent = whereExtent(text, behindWhere);
    if (extent.topLevelOr) {
      // "a or b" must not become "join and a or b".
      text.insert(extent.end, u')');
      text.insert(behindWhere, conditions + QStringLiteral("and ("));
    } else {
      text.insert(behindWhere, conditions + QStringLiteral("and "));
    }
    return;
  }

  for (QStringView clause : {u"group", u"having", u"union", u"order"}) {
    const qsizetype found = FindWord(text, clause, position);
    if (before(found)) {
      text.insert(found, QStringLiteral(" where") + conditions);
      return;
    }
  }
  if (limit != kNone) {
    text.insert(limit, QStringLiteral(" where") + conditions);
  } else {
    text.append(QStringLiteral(" where") + conditions);
  }
}

// Rewrites the joins of the next FROM part at or after `position` into a comma list with the
// conditions in the WHERE clause. `position` moves behind that "from", or to -1 when done.
void RewriteJoins(QString& text, qsizetype& position, const QString& serverVersion) {
  const qsizetype from = FindWord(text, u"from", position);
  if (from == kNone || !serverVersion.startsWith(QStringLiteral("8."))) {
    position = kNone;
    return;
  }
  position = from + 4;

  const qsizetype firstJoin = FindWord(text, u"join", position);
  if (firstJoin == kNone) return;
  const qsizetype select = FindWord(text, u"select", position);
  if (select != kNone && select < firstJoin) return;  // the sub-select's FROM comes first

  const QStringView comma = u",";
  QString firstTable, firstAlias;
  bool firstWritten = false;
  QString conditions;
  qsizetype replaceStart = kNone;
  qsizetype at = position;
  // A word that is neither table, alias nor join: a join after it would replace it with the
  // rest of its part of the list.
  QString unknownWord;

  for (;;) {
    const SqlWord word = NextWord(text, at, comma);
    if (word.text.isEmpty() || isClauseWord(word.text)) {
      // The FROM list is over; a later call handles the next FROM (of a sub-select).
      replaceStart = kNone;
      break;
    }
    if (word.text == u",") {
      firstTable.clear();
      firstAlias.clear();
      firstWritten = false;
      unknownWord.clear();
      at = word.end;
      continue;
    }
    if (firstTable.isEmpty()) {
      firstTable = word.text;
      replaceStart = word.start;
      at = word.end;
      const SqlWord next = NextWord(text, at, comma);
      if (next.text.isEmpty() || isKeyword(next.text)) {
        firstAlias = firstTable;
      } else {
        firstAlias = next.text;
        at = next.end;
      }
      continue;
    }
    if (!isJoinWord(word.text)) {
      if (unknownWord.isEmpty()) unknownWord = word.text;
      at = word.end;
      continue;
    }
    if (!unknownWord.isEmpty()) {
      throw qdl::TransformSqlError(
          QStringLiteral("Das Wort %1 vor dem Join kann nicht umgeschrieben werden!")
              .arg(unknownWord)
              .toStdString());
    }

    const JoinPart join = readJoin(text, word, at);
    if (sameSqlWord(firstAlias, u"as")) {
      throw qdl::TransformSqlError(
          QStringLiteral("Ein Tabellenalias mit AS kann nicht umgeschrieben werden!")
              .toStdString());
    }
    QStringList markers;
    if (join.kind == JoinKind::Left) {
      markers << join.table + u'.';
      if (!sameSqlWord(join.alias, join.table)) markers << join.alias + u'.';
    } else if (join.kind == JoinKind::Right) {
      if (firstWritten) {
        // After another join the optional side is the whole join before it.
        throw qdl::TransformSqlError(QStringLiteral("Ein right outer join nach einem anderen Join "
                                                    "kann nicht umgeschrieben werden!")
                                         .toStdString());
      }
      markers << firstTable + u'.';
      if (!sameSqlWord(firstAlias, firstTable)) markers << firstAlias + u'.';
    }

    const OnCondition condition = readOnCondition(text, at, markers, join.table);
    conditions += (conditions.isEmpty() ? QString() : QStringLiteral(" and ")) + condition.text;

    QString replacement = QStringLiteral(" ");
    if (!firstWritten) {
      replacement += firstTable;
      if (firstAlias != firstTable) replacement += u' ' + firstAlias;
    }
    replacement += QStringLiteral(", ") + join.table;
    if (join.alias != join.table) replacement += u' ' + join.alias;
    firstWritten = true;

    text.replace(replaceStart, condition.end - replaceStart, replacement);
    replaceStart += replacement.size();
    at = replaceStart;
    if (condition.closedSubSelect) break;  // the sub-select's FROM part is complete
  }

  if (!conditions.isEmpty()) placeJoinConditions(text, position, replaceStart, conditions);
}

// Replaces the LOB parameters of an INSERT or UPDATE by empty LOBs that the statement returns
// into the parameters.
void RewriteLobs(QString& text, const QStringList& lobParams) {
  QStringList columns;
  QStringList targets;
  for (const QString& entry : lobParams) {
    const qsizetype equals = entry.indexOf(u'=');
    if (equals < 0) continue;
    const QString name = entry.left(equals);
    const qdl::LobType type = TextToLobType(entry.mid(equals + 1));
    if (type == qdl::LobType::None) continue;
    const QString parameter = u':' + name;
    const qsizetype found = FindWord(text, parameter, 0, u",");
    if (found == kNone) continue;
    text.replace(found, parameter.size(),
                 type == qdl::LobType::Clob ? QStringLiteral("EMPTY_CLOB()")
                                            : QStringLiteral("EMPTY_BLOB()"));
    columns << name;
    targets << parameter;
  }
  if (!columns.isEmpty()) {
    text += QStringLiteral(" returning ") + columns.join(QStringLiteral(", ")) +
            QStringLiteral(" into ") + targets.join(QStringLiteral(", "));
  }
}

}  // namespace

QString TransformSql(const QString& sql, const db::Connection& connection,
                     const QStringList& lobParams) {
  return TransformSql(sql, GetServerType(connection), lobParams, connection.sessionVersion());
}

QString TransformSql(const QString& sql, TServerType type, const QStringList& lobParams,
                     const QString& serverVersion) {
  if (type != TServerType::stOracle) return sql;
  QString text = sql;
  // The scanner knows no comments: it would read their words as the statement's, and words
  // it moves could end up behind a "--". A commented text passes only when nothing changes.
  const QString plain = WithoutComments(text);
  const bool commented = plain != text;
  QString rewritten = plain;
  const QString first = NextWord(plain, 0).text;
  if (sameSqlWord(first, u"select")) {
    qsizetype position = 0;
    do {
      RewriteJoins(commented ? rewritten : text, position, serverVersion);
    } while (position != kNone);
  } else if (sameSqlWord(first, u"update") || sameSqlWord(first, u"insert")) {
    RewriteLobs(commented ? rewritten : text, lobParams);
  }
  if (commented && rewritten != plain) {
    throw qdl::TransformSqlError(
        QStringLiteral("Eine Anweisung mit Kommentar kann nicht umgeschrieben werden!")
            .toStdString());
  }
  return text;
}
