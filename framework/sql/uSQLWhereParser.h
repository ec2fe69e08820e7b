#pragma once
// Splits a WHERE text, as the program's condition builders write it, into a flat list of simple
// conditions (table qualifier, column, operator, value). Keyed records use it to learn which
// lookup tables a filter names; search lists to preset their filter controls from a condition.
//
// It knows no precedence and no nesting: parentheses, upper() and collations are dropped, each
// condition is read as column, operator, value, and the connector ("and", "or") that follows is
// skipped. "between" gives a ">=" and a "<=" entry; "is null" an "=" and "is not null" a "<>"
// entry with an empty value. A quoted value loses its quotation marks, its doubled quotes and
// one trailing "%". A column without a qualifier keeps the one of the condition before it.
// Unexpected input gives unexpected entries, never an exception.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

struct TSQLWhereParserEntry {
  QString Table;
  QString Field;
  QString Operator;
  QString Value;
};

class TSQLWhereParser {
 public:
  void Parse(const QString& text);
  int GetCount() const;
  // An index outside the list gives an empty entry.
  TSQLWhereParserEntry GetEntry(int index) const;

  // Entry i of each list belongs to condition i. Built when asked for.
  QStringList Tables() const;
  QStringList Fields() const;
  QStringList Operators() const;
  QStringList Values() const;

 private:
  enum class Kind : unsigned char { Plain, BetweenLower, BetweenUpper, IsNull, IsNotNull };
  // Where a condition's words begin in the text: its column (operator and value follow it) and
  // the column that named its table (-1: none).
  struct Entry {
    qsizetype field;
    qsizetype table;
    Kind kind;
  };
  template <class Add>
  static void Walk(QStringView text, Add&& add);
  QStringList column(QString TSQLWhereParserEntry::*part) const;

  QString text_;
  std::vector<Entry> entries_;
};
