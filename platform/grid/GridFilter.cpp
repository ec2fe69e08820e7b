/*
 * Decides whether a cell passes a filter condition, words that condition for display and lists the
 * values a filter can offer. All three rest on a few shared rules: compareValues sets order and
 * equality, and IsBlank says what counts as empty. Because Matches and distinctValues both use
 * compareValues, picking one listed value also finds the cells that differ from it only in case.
 */
#include "platform/grid/GridFilter.h"

#include "base/uNumberFormat.h"
#include "platform/grid/GridFormat.h"
#include "platform/grid/GridRowStore.h"
#include "platform/grid/GridTexts_p.h"

#include <QtCore/QDateTime>

#include <algorithm>

namespace grid {

namespace {

// Check-box values compare as numbers too.
bool IsFilterNumber(const QVariant& value) {
  return qdl::isNumericValue(value) || value.typeId() == QMetaType::Bool;
}

// Literal runs are escaped whole: escaping a character outside the BMP one UTF-16 unit at a
// time splits its surrogate pair and leaves a pattern that matches nothing.
QRegularExpression LikePattern(const QString& pattern) {
  // Translates % to ".*" and _ to ".", with the text between them escaped. "10%_a" becomes
  // "10.*.a"; between the two wildcards an empty literal is added, which does no harm.
  QString expression;
  qsizetype literalStart = 0;
  const auto takeLiteral = [&](qsizetype end) {
    expression += QRegularExpression::escape(pattern.sliced(literalStart, end - literalStart));
    // Skips the wildcard itself, so the next literal starts right behind it.
    literalStart = end + 1;
  };
  for (qsizetype at = 0; at < pattern.size(); ++at) {
    if (pattern[at] == u'%') {
      takeLiteral(at);
      expression += QStringLiteral(".*");
    } else if (pattern[at] == u'_') {
      takeLiteral(at);
      expression += u'.';  // one code point: the pattern is UTF-16
    }
  }
  // The text after the last wildcard, or the whole pattern if it has none.
  takeLiteral(pattern.size());
  return QRegularExpression(
      QRegularExpression::anchoredPattern(expression),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

// Null and the empty text are blank; a zero, a false or a text of spaces is not.
bool IsBlank(const QVariant& value) {
  return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

}  // namespace

// Gives a negative, zero or positive result. Nulls come before everything and equal each other,
// numbers and check box values compare as doubles (true equals 1), values of one other type by
// that type, and the rest as text without regard to case.
int compareValues(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
  if (IsFilterNumber(a) && IsFilterNumber(b)) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // Texts compare without case below; asking QVariant first would only cost time.
  if (a.typeId() == b.typeId() && a.typeId() != QMetaType::QString) {
    // Types that QVariant cannot order give none of the three results and go on to the text
    // comparison.
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less) return -1;
    if (order == QPartialOrdering::Greater) return 1;
    if (order == QPartialOrdering::Equivalent) return 0;
  }
  return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

// The operators that have their own rule for null cells are answered in the first switch; the
// ordering ones follow after the common null test.
bool FilterCondition::Matches(const QVariant& cellValue) const {
  switch (Operator) {
    case FilterOperator::foBlank:
      return IsBlank(cellValue);
    case FilterOperator::foNonBlank:
      return !IsBlank(cellValue);
    case FilterOperator::foInList:
      // A null in the list matches null cells, as compareValues treats two nulls as equal. An
      // empty list matches nothing.
      for (const QVariant& value : Values)
        if (compareValues(cellValue, value) == 0) return true;
      return false;
    case FilterOperator::foLike:
    case FilterOperator::foNotLike: {
      // The expression is built once and kept until Value changes, as this runs for each cell
      // tested. LikePattern anchors its result, so even an empty Value gives a pattern that is not
      // empty; an empty one means that none has been built yet.
      if (likeSource_ != Value.toString() || !likePattern_.isValid() ||
          likePattern_.pattern().isEmpty()) {
        likeSource_ = Value.toString();
        likePattern_ = LikePattern(likeSource_);
      }
      // A null cell is never like anything, so it passes every "not like".
      const bool like = !cellValue.isNull() && likePattern_.match(cellValue.toString()).hasMatch();
      return Operator == FilterOperator::foLike ? like : !like;
    }
    default:
      break;
  }
  // A null cell passes only "<>" against a real value. Without this line it would also pass "< 5",
  // since compareValues puts null first.
  if (cellValue.isNull()) return Operator == FilterOperator::foNotEqual && !Value.isNull();
  const int order = compareValues(cellValue, Value);
  switch (Operator) {
    case FilterOperator::foEqual:
      return order == 0;
    case FilterOperator::foNotEqual:
      return order != 0;
    case FilterOperator::foLess:
      return order < 0;
    case FilterOperator::foLessEqual:
      return order <= 0;
    case FilterOperator::foGreater:
      return order > 0;
    case FilterOperator::foGreaterEqual:
      return order >= 0;
    default:
      return false;
  }
}

QString FilterCondition::Text(const Column* column) const {
  // Only texts get quotes, so that the text '5' can be told from the number 5.
  const auto quoted = [](const QVariant& value, const QString& text) {
    return value.typeId() == QMetaType::QString ? u'\'' + text + u'\'' : text;
  };
  const auto shown = [&](const QVariant& value) {
    if (!column) return quoted(value, formatValue(value, {}));
    // A time of day past midnight's end reads as hours, no text.
    return column->IsTimeOfDay() ? cellText(*column, value)
                                 : quoted(shownValue(*column, value), cellText(*column, value));
  };
  // Patterns are shown as typed, not through the column's format, which could alter the wildcards.
  const auto pattern = [&](const QVariant& value) { return quoted(value, value.toString()); };
  switch (Operator) {
    case FilterOperator::foEqual:
      return QStringLiteral("= ") + shown(Value);
    case FilterOperator::foNotEqual:
      return QStringLiteral("<> ") + shown(Value);
    case FilterOperator::foLess:
      return QStringLiteral("< ") + shown(Value);
    case FilterOperator::foLessEqual:
      return QStringLiteral("<= ") + shown(Value);
    case FilterOperator::foGreater:
      return QStringLiteral("> ") + shown(Value);
    case FilterOperator::foGreaterEqual:
      return QStringLiteral(">= ") + shown(Value);
    case FilterOperator::foLike:
      return QStringLiteral("like ") + pattern(Value);
    case FilterOperator::foNotLike:
      return QStringLiteral("not like ") + pattern(Value);
    case FilterOperator::foBlank:
      return QStringLiteral("= ") + texts::blanks();
    case FilterOperator::foNonBlank:
      return QStringLiteral("<> ") + texts::blanks();
    case FilterOperator::foInList: {
      QStringList texts;
      for (const QVariant& value : Values) texts << shown(value);
      return QStringLiteral("in (") + texts.join(QStringLiteral(", ")) + u')';
    }
  }
  return {};
}

// Lists the differing values of a field in ascending order without blanks, at most `limit` of
// them. A field outside the store gives an empty list.
std::vector<QVariant> distinctValues(const RowStore& store, int field, size_t limit) {
  std::vector<QVariant> values;
  if (field < 0 || field >= store.FieldCount()) return values;
  values.reserve(static_cast<size_t>(store.RowCount()));
  for (int row = 0; row < store.RowCount(); ++row) {
    QVariant value = store.Value(row, field);
    if (!IsBlank(value)) values.push_back(std::move(value));
  }
  // stable: of values equal but for case, the first stored one stands for them
  std::stable_sort(values.begin(), values.end(),
                   [](const QVariant& a, const QVariant& b) { return compareValues(a, b) < 0; });
  // unique drops only neighbours, so it needs the sort above: Bonn, bonn, Aachen are sorted to
  // Aachen, Bonn, bonn and end as Aachen, Bonn.
  values.erase(
      std::unique(values.begin(), values.end(),
                  [](const QVariant& a, const QVariant& b) { return compareValues(a, b) == 0; }),
      values.end());
  // Cut after sorting, so the smallest values stay, not the first stored: 5, 1, 3 with a limit of
  // 2 gives 1, 3.
  if (values.size() > limit) values.resize(limit);
  return values;
}

}  // namespace grid
