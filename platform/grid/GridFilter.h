#pragma once
// Column filters of in-memory grids: conditions on one column's values, combined with "and".

#include <QtCore/QRegularExpression>
#include <QtCore/QVariant>

#include <vector>

namespace grid {

class Column;
class RowStore;

enum class FilterOperator {
  foEqual,
  foNotEqual,
  foLess,
  foLessEqual,
  foGreater,
  foGreaterEqual,
  foLike,  // "%" any text, "_" one character, ignoring case
  foNotLike,
  foBlank,
  foNonBlank,
  foInList,  // one of `Values` (the column filter's value list)
};

struct FilterCondition {
  FilterCondition() = default;
  FilterCondition(FilterOperator op, const QVariant& value = {}, const QVariantList& values = {})
      : Operator(op), Value(value), Values(values) {}

  FilterOperator Operator = FilterOperator::foEqual;
  QVariant Value;
  QVariantList Values;  // foInList

  bool Matches(const QVariant& cellValue) const;
  // "= 5", "like 'Mü%'", "is blank": the condition as the filter bar shows it, its values as the
  // column's cells show them (cellText) where a column is given; a pattern stays as typed.
  QString Text(const Column* column = nullptr) const;

 private:
  mutable QRegularExpression likePattern_;  // made from Value at the first match
  mutable QString likeSource_;
};

// Orders two cell values: numbers by value, dates and times by time, texts ignoring case;
// NULL comes first.
int compareValues(const QVariant& a, const QVariant& b);

// The distinct non-blank values of a stored field, in ascending order; only the first `limit`
// of them, so that a column of a hundred thousand different texts still gives a usable list.
std::vector<QVariant> distinctValues(const RowStore& store, int field, size_t limit);

}  // namespace grid
