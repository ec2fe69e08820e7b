/*
 * Asks for one filter condition on a column: an operator and, where the operator takes one, a
 * value. Condition() reads both boxes and has ReadValue turn the text into the column's kind of
 * value; accept() closes the dialog only when that succeeds. The kind is not declared anywhere but
 * judged from the column's existing values, which also fill the value list.
 */
#include "platform/grid/GridCustomFilterDialog.h"

#include "base/uFormatSettings.h"
#include "base/uNumberFormat.h"
#include "platform/grid/GridFormat.h"
#include "platform/grid/GridTexts_p.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace grid {

namespace {
using Op = FilterOperator;
using Text = qdl::ComponentText;

// The operators offered, with the texts naming them in the set in force.
constexpr std::pair<Op, Text> kOperators[] = {
    {Op::foEqual, Text::foEqual},     {Op::foNotEqual, Text::foNotEqual},
    {Op::foLess, Text::foLess},       {Op::foLessEqual, Text::foLessEqual},
    {Op::foGreater, Text::foGreater}, {Op::foGreaterEqual, Text::foGreaterEqual},
    {Op::foLike, Text::foLike},       {Op::foNotLike, Text::foNotLike},
    {Op::foBlank, Text::foBlank},     {Op::foNonBlank, Text::foNonBlank},
};

bool TakesValue(Op op) { return op != Op::foBlank && op != Op::foNonBlank; }
}  // namespace

CustomFilterDialog::CustomFilterDialog(const Column& column, std::vector<QVariant> values,
                                       const std::vector<FilterCondition>& current, QWidget* parent)
    : QDialog(parent),
      column_(column),
      values_(std::move(values)),
      operator_(new QComboBox(this)),
      value_(new QComboBox(this)) {
  setWindowTitle(texts::customFilterCaption());
  operator_->setObjectName(QStringLiteral("cbOperator"));
  value_->setObjectName(QStringLiteral("cbValue"));
  for (const auto& [op, text] : kOperators)
    operator_->addItem(qdl::componentText(text), static_cast<int>(op));
  value_->setEditable(true);
  // Typed text must not join the list, which stands for the column's own values.
  value_->setInsertPolicy(QComboBox::NoInsert);
  for (const QVariant& value : values_) value_->addItem(cellText(column, value));
  value_->setCurrentIndex(-1);
  // The two boxes can hold only one condition, so a filter made of several is not shown and the
  // dialog starts with its first operator and no value.
  if (current.size() == 1) {
    const int at = operator_->findData(static_cast<int>(current.front().Operator));
    if (at >= 0) {
      operator_->setCurrentIndex(at);
      // A pattern is typed text; any other value shows as its cell does.
      const FilterCondition& condition = current.front();
      const bool pattern = condition.Operator == Op::foLike || condition.Operator == Op::foNotLike;
      if (!condition.Value.isNull())
        value_->setEditText(pattern ? formatValue(condition.Value, column.DisplayFormat)
                                    : cellText(column, condition.Value));
    }
  }
  // Called once by hand below as well, because the signal comes only with a later change and the
  // value box must match the operator from the start.
  const auto valueNeeded = [this] { value_->setEnabled(TakesValue(ChosenOperator())); };
  connect(operator_, &QComboBox::currentIndexChanged, this, valueNeeded);
  valueNeeded();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(texts::ok());
  buttons->button(QDialogButtonBox::Cancel)->setText(texts::cancel());
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(column.Caption, this));
  row->addWidget(operator_);
  row->addWidget(value_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(texts::customFilterPrompt(), this));
  layout->addLayout(row);
  layout->addWidget(buttons);
}

FilterOperator CustomFilterDialog::ChosenOperator() const {
  return static_cast<Op>(operator_->currentData().toInt());
}

// Returns no value for empty text and for text that does not read as the column's number or date;
// Condition() passes that on and the dialog stays open.
std::optional<QVariant> CustomFilterDialog::ReadValue(const QString& typed) const {
  const QString text = typed.trimmed();
  if (text.isEmpty()) return std::nullopt;
  const Op op = ChosenOperator();
  // Patterns are taken before the list is searched, so one that happens to equal a cell's text
  // remains text.
  if (op == Op::foLike || op == Op::foNotLike) return QVariant(text);
  // a value of the list stands for itself, in its own kind
  for (const QVariant& value : values_)
    if (cellText(column_, value) == text) return value;
  // The first value decides how free text is read, which relies on the column's values all being
  // of one kind.
  const QVariant sample = values_.empty() ? QVariant() : values_.front();
  const qdl::FormatSettings& settings = qdl::formatSettings();
  if (qdl::isNumericValue(sample)) {
    bool ok = false;
    // The number follows the locale of the format settings: where the comma is the decimal sign,
    // "2,5" gives 2.5.
    const double number = settings.Locale.toDouble(text, &ok);
    return ok ? std::optional<QVariant>(number) : std::nullopt;
  }
  if (sample.typeId() == QMetaType::QDate || sample.typeId() == QMetaType::QDateTime) {
    const QDate date = QDate::fromString(text, settings.ShortDateFormat);
    if (!date.isValid()) return std::nullopt;
    if (sample.typeId() == QMetaType::QDate) return QVariant(date);
    // Only a date can be typed for a date-time column, so it stands for the start of that day.
    return QVariant(date.startOfDay());
  }
  return QVariant(text);
}

std::optional<FilterCondition> CustomFilterDialog::Condition() const {
  const Op op = ChosenOperator();
  // Blank and non-blank operators ignore whatever text is left in the disabled box.
  if (!TakesValue(op)) return FilterCondition(op);
  const std::optional<QVariant> value = ReadValue(value_->currentText());
  if (!value) return std::nullopt;
  return FilterCondition(op, *value);
}

void CustomFilterDialog::accept() {
  if (Condition()) QDialog::accept();
}

}  // namespace grid
