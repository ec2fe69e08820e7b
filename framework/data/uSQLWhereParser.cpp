#include "uSQLWhereParser.h"

namespace {

bool isBlank(QChar c) { return c.isSpace(); }
bool isParenthesis(QChar c) { return c == u'(' || c == u')'; }
bool isOperatorChar(QChar c) { return c == u'!' || c == u'<' || c == u'=' || c == u'>'; }
bool isQuote(QChar c) { return c == u'\'' || c == u'"'; }

bool sameWord(const QString& word, QStringView keyword) {
  return word.compare(keyword, Qt::CaseInsensitive) == 0;
}

// The words of a condition text. Parentheses separate like blanks; a run of operator characters
// is a word of its own (two characters at most, so "<>" and ">=" stay whole); a quoted text is
// one word with its marks, a doubled mark inside it standing for the mark itself. Parentheses,
// blanks and operator characters inside quotes belong to the value.
QStringList splitWords(const QString& text) {
  QStringList words;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = text.at(i);
    const qsizetype start = i;
    if (isBlank(c) || isParenthesis(c)) {
      ++i;
      continue;
    }
    if (isQuote(c)) {
      ++i;
      while (i < n) {
        if (text.at(i) != c) {
          ++i;
        } else if (i + 1 < n && text.at(i + 1) == c) {
          i += 2;
        } else {
          ++i;
          break;
        }
      }
    } else if (isOperatorChar(c)) {
      while (i < n && i - start < 2 && isOperatorChar(text.at(i))) ++i;
    } else {
      while (i < n && !isBlank(text.at(i)) && !isParenthesis(text.at(i)) &&
             !isOperatorChar(text.at(i))) {
        ++i;
      }
    }
    words.append(text.mid(start, i - start));
  }
  return words;
}

// Drops the case folding of the condition builders so that the column stands bare: upper(),
// "collate <collation>" and the old Windows collation name wherever it stands.
QStringList withoutCaseFolding(const QStringList& words) {
  QStringList result;
  for (qsizetype i = 0; i < words.size(); ++i) {
    const QString& word = words.at(i);
    if (sameWord(word, u"upper") || sameWord(word, u"PXW_INTL850")) continue;
    if (sameWord(word, u"collate")) {
      ++i;  // the collation's name
      continue;
    }
    result.append(word);
  }
  return result;
}

// A quoted value without its marks (a doubled mark becomes one), then without one trailing "%".
QString valueText(const QString& word) {
  QString value = word;
  if (!value.isEmpty() && isQuote(value.front())) {
    const QChar mark = value.front();
    value.remove(0, 1);
    if (value.endsWith(mark)) value.chop(1);
    value.replace(QString(2, mark), QString(mark));
  }
  if (value.endsWith(u'%')) value.chop(1);
  return value;
}

}  // namespace

void TSQLWhereParser::Parse(const QString& text) {
  Tables.clear();
  Fields.clear();
  Operators.clear();
  Values.clear();

  QStringList words = withoutCaseFolding(splitWords(text));
  // The builders hand over whole clauses (" where (...) and (...)") as well as parts ("and ...").
  if (!words.isEmpty() && sameWord(words.front(), u"where")) words.removeFirst();
  if (!words.isEmpty() && sameWord(words.front(), u"and")) words.removeFirst();

  qsizetype next = 0;
  const auto take = [&]() { return next < words.size() ? words.at(next++) : QString(); };
  const auto peek = [&]() { return next < words.size() ? words.at(next) : QString(); };

  QString table;
  while (next < words.size()) {
    QString field = take();
    const qsizetype dot = field.indexOf(u'.');
    if (dot >= 0) {
      table = field.left(dot);
      field = field.mid(dot + 1);
    }
    const QString op = take();
    const QString value = take();
    if (sameWord(op, u"between")) {
      Add(table, field, QStringLiteral(">="), valueText(value));
      take();  // "and"
      Add(table, field, QStringLiteral("<="), valueText(take()));
    } else if (sameWord(op, u"is") && sameWord(value, u"null")) {
      Add(table, field, QStringLiteral("="), QString());
    } else if (sameWord(op, u"is") && sameWord(value, u"not") && sameWord(peek(), u"null")) {
      take();
      Add(table, field, QStringLiteral("<>"), QString());
    } else {
      Add(table, field, op, valueText(value));
    }
    take();  // the connector
  }
}

int TSQLWhereParser::GetCount() const { return static_cast<int>(Tables.size()); }

TSQLWhereParserEntry TSQLWhereParser::GetEntry(int index) const {
  if (index < 0 || index >= GetCount()) return {};
  return {Tables.at(index), Fields.at(index), Operators.at(index), Values.at(index)};
}

void TSQLWhereParser::Add(const QString& table, const QString& field, const QString& op,
                          const QString& value) {
  Tables.append(table);
  Fields.append(field);
  Operators.append(op);
  Values.append(value);
}
