#pragma once
// The custom filter of a grid column: one of the grid filter's operators and a value, typed or
// taken from the column's values, read as the column's kind of value (number, date, text).

#include "platform/grid/GridColumn.h"
#include "platform/grid/GridFilter.h"

#include <QtWidgets/QDialog>

#include <optional>
#include <vector>

class QComboBox;

namespace grid {

class CustomFilterDialog : public QDialog {
  Q_OBJECT
 public:
  // `values`: the column's distinct values in order; `current`: its filter now.
  CustomFilterDialog(const Column& column, std::vector<QVariant> values,
                     const std::vector<FilterCondition>& current, QWidget* parent = nullptr);

  QComboBox* OperatorBox() const { return operator_; }
  QComboBox* ValueBox() const { return value_; }
  // The condition as chosen; none while the value does not read as the column's kind.
  std::optional<FilterCondition> Condition() const;

  void accept() override;  // only with a condition

 private:
  FilterOperator ChosenOperator() const;
  std::optional<QVariant> ReadValue(const QString& text) const;

  const Column& column_;
  std::vector<QVariant> values_;
  QComboBox* operator_;
  QComboBox* value_;
};

}  // namespace grid
