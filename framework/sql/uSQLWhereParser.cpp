#include "framework/sql/uSQLWhereParser.h"

// The parser reads the text word by word and keeps, per condition, only where its words begin;
// an entry is read again from the text when asked for. So a long filter costs a small multiple
// of its own size, however short its words.

namespace {

bool isBlank(QChar c) { return c.isSpace(); }
bool isParenthesis(QChar c) { return c == u'(' || c == u')'; }
bool isOperatorChar(QChar c) { return c == u'!' || c == u'<' || c == u'=' || c == u'>'; }
bool isQuote(QChar c) { return c == u'\'' || c == u'"'; }

bool sameWord(QStringView word, QStringView keyword) {
  return word.compare(keyword, Qt::CaseInsensitive) == 0;
}

struct Word {
  QStringView text;  // empty at the end of the text
  qsizetype start = -1;
};

// The words of a condition text. Parentheses separate like blanks; a run of operator characters
// is a word of its own (two characters at most, so "<>" and ">=" stay whole); a quoted text is
// one word with its marks, a doubled mark inside it standing for the mark itself. Parentheses,
// blanks and operator characters inside quotes belong to the value.
//
// The case folding of the condition builders is left out so that the column stands bare:
// upper(), "collate <collation>" and the old Windows collation name wherever it stands.
class WordReader {
 public:
  WordReader(QStringView text, qsizetype from) : text_(text), at_(from) {}

  Word Next() {
    for (;;) {
      const Word word = NextRaw();
      if (sameWord(word.text, u"upper") || sameWord(word.text, u"PXW_INTL850")) continue;
      if (sameWord(word.text, u"collate")) {
        NextRaw();  // the collation's name
        continue;
      }
      return word;
    }
  }

  QStringView Peek() const { return WordReader(*this).Next().text; }

 private:
  Word NextRaw() {
    const qsizetype n = text_.size();
    while (at_ < n && (isBlank(text_.at(at_)) || isParenthesis(text_.at(at_)))) ++at_;
    if (at_ >= n) return {};
    const qsizetype start = at_;
    const QChar c = text_.at(at_);
    if (isQuote(c)) {
      ++at_;
      while (at_ < n) {
        if (text_.at(at_) != c) {
          ++at_;
        } else if (at_ + 1 < n && text_.at(at_ + 1) == c) {
          at_ += 2;
        } else {
          ++at_;
          break;
        }
      }
    } else if (isOperatorChar(c)) {
      while (at_ < n && at_ - start < 2 && isOperatorChar(text_.at(at_))) ++at_;
    } else {
      while (at_ < n && !isBlank(text_.at(at_)) && !isParenthesis(text_.at(at_)) &&
             !isOperatorChar(text_.at(at_))) {
        ++at_;
      }
    }
    return {text_.mid(start, at_ - start), start};
  }

  QStringView text_;
  qsizetype at_;
};

// A quoted value without its marks (a doubled mark becomes one), then without one trailing "%".
QString valueText(QStringView word) {
  QString value;
  if (!word.isEmpty() && isQuote(word.front())) {
    const QChar mark = word.front();
    QStringView inner = word.mid(1);
    if (inner.endsWith(mark)) inner.chop(1);
    value.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
      value += inner.at(i);
      if (inner.at(i) == mark && i + 1 < inner.size() && inner.at(i + 1) == mark) ++i;
    }
  } else {
    value = word.toString();
  }
  if (value.endsWith(u'%')) value.chop(1);
  return value;
}

// The qualifier of a column ("ADRESSE" of "ADRESSE.NAME1") and the column itself.
QStringView tableOf(QStringView word) {
  const qsizetype dot = word.indexOf(u'.');
  return dot >= 0 ? word.left(dot) : QStringView();
}
QStringView columnOf(QStringView word) {
  const qsizetype dot = word.indexOf(u'.');
  return dot >= 0 ? word.mid(dot + 1) : word;
}

}  // namespace

// Reads the conditions and hands each to `add` (the start of its column's word, the start of the
// word that names its table or -1, and its kind). A condition's operator and value words follow
// its column's word, so the entry can be read again from there.
template <class Add>
void TSQLWhereParser::Walk(QStringView text, Add&& add) {
  WordReader words(text, 0);
  // The builders hand over whole clauses (" where (...) and (...)") as well as parts ("and ...").
  if (sameWord(words.Peek(), u"where")) words.Next();
  if (sameWord(words.Peek(), u"and")) words.Next();

  qsizetype table = -1;
  for (;;) {
    const Word field = words.Next();
    if (field.text.isEmpty()) break;
    if (field.text.contains(u'.')) table = field.start;
    const QStringView op = words.Next().text;
    const QStringView value = words.Next().text;
    if (sameWord(op, u"between")) {
      add(field.start, table, Kind::BetweenLower);
      add(field.start, table, Kind::BetweenUpper);
      words.Next();  // "and"
      words.Next();  // the upper bound
    } else if (sameWord(op, u"is") && sameWord(value, u"null")) {
      add(field.start, table, Kind::IsNull);
    } else if (sameWord(op, u"is") && sameWord(value, u"not") && sameWord(words.Peek(), u"null")) {
      words.Next();
      add(field.start, table, Kind::IsNotNull);
    } else {
      add(field.start, table, Kind::Plain);
    }
    words.Next();  // the connector
  }
}

void TSQLWhereParser::Parse(const QString& text) {
  text_ = text;  // shared, not copied
  entries_.clear();
  entries_.shrink_to_fit();
  // Counted first, so that the list is allocated once and at its size.
  std::size_t count = 0;
  Walk(text_, [&](qsizetype, qsizetype, Kind) { ++count; });
  entries_.reserve(count);
  Walk(text_, [&](qsizetype field, qsizetype table, Kind kind) {
    entries_.push_back({field, table, kind});
  });
}

int TSQLWhereParser::GetCount() const { return static_cast<int>(entries_.size()); }

TSQLWhereParserEntry TSQLWhereParser::GetEntry(int index) const {
  if (index < 0 || index >= GetCount()) return {};
  const Entry& entry = entries_[static_cast<std::size_t>(index)];
  TSQLWhereParserEntry result;
  if (entry.table >= 0)
    result.Table = tableOf(WordReader(text_, entry.table).Next().text).toString();

  WordReader words(text_, entry.field);
  result.Field = columnOf(words.Next().text).toString();
  const QStringView op = words.Next().text;
  const QStringView value = words.Next().text;
  switch (entry.kind) {
    case Kind::Plain:
      result.Operator = op.toString();
      result.Value = valueText(value);
      break;
    case Kind::BetweenLower:
      result.Operator = QStringLiteral(">=");
      result.Value = valueText(value);
      break;
    case Kind::BetweenUpper:
      words.Next();  // "and"
      result.Operator = QStringLiteral("<=");
      result.Value = valueText(words.Next().text);
      break;
    case Kind::IsNull:
      result.Operator = QStringLiteral("=");
      break;
    case Kind::IsNotNull:
      result.Operator = QStringLiteral("<>");
      break;
  }
  return result;
}

QStringList TSQLWhereParser::Tables() const { return column(&TSQLWhereParserEntry::Table); }
QStringList TSQLWhereParser::Fields() const { return column(&TSQLWhereParserEntry::Field); }
QStringList TSQLWhereParser::Operators() const { return column(&TSQLWhereParserEntry::Operator); }
QStringList TSQLWhereParser::Values() const { return column(&TSQLWhereParserEntry::Value); }

QStringList TSQLWhereParser::column(QString TSQLWhereParserEntry::*part) const {
  QStringList list;
  list.reserve(GetCount());
  for (int i = 0; i < GetCount(); ++i) list << GetEntry(i).*part;
  return list;
}
