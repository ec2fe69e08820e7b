/*
 * Builds a popup list with four fixed entries on top and one tickable entry per distinct value
 * below, and turns what the user does there into a filter. A fixed entry closes the popup first
 * and then calls FilterChosen or CustomChosen. A changed tick goes through itemChanged to
 * TicksChanged, which rebuilds the whole filter from the ticks and reports it while the popup
 * stays open. Roles on each list item tell the entries apart and lead from a row back to its value
 * in values_.
 */
#include "platform/grid/GridFilterDropDown.h"

#include "platform/grid/GridFormat.h"
#include "platform/grid/GridTexts_p.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace grid {

namespace {
constexpr int kEntryRole = Qt::UserRole;
constexpr int kValueRole = Qt::UserRole + 1;  // index into the values

bool Keeps(const std::vector<FilterCondition>& current, const QVariant& value) {
  // Ticks can show just one condition. A filter such as ">= 1 and <= 5" leaves all values
  // unticked, and so does a single one with another operator.
  if (current.size() != 1) return false;
  const FilterCondition& condition = current.front();
  if (condition.Operator == FilterOperator::foEqual)
    return compareValues(condition.Value, value) == 0;
  if (condition.Operator == FilterOperator::foInList)
    for (const QVariant& kept : condition.Values)
      if (compareValues(kept, value) == 0) return true;
  return false;
}
}  // namespace

FilterDropDown::FilterDropDown(const Column& column, std::vector<QVariant> values,
                               const std::vector<FilterCondition>& current, QWidget* parent)
    : QFrame(parent, Qt::Popup), list_(new QListWidget(this)), values_(std::move(values)) {
  // close() schedules this object for deletion, so whatever is needed after it has to be copied
  // out before.
  setAttribute(Qt::WA_DeleteOnClose);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(list_);
  list_->setUniformItemSizes(true);
  AddEntry(Entry::eAll, texts::filterAll());
  AddEntry(Entry::eCustom, texts::filterCustom());
  AddEntry(Entry::eBlanks, texts::blanks());
  AddEntry(Entry::eNonBlanks, texts::filterNonBlanks());
  for (size_t i = 0; i < values_.size(); ++i) {
    auto* item = new QListWidgetItem(cellText(column, values_[i]), list_);
    item->setData(kEntryRole, static_cast<int>(Entry::eValue));
    // The index into values_, not the row: the fixed entries come first, so row 4 carries index 0.
    item->setData(kValueRole, static_cast<int>(i));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Keeps(current, values_[i]) ? Qt::Checked : Qt::Unchecked);
  }
  connect(list_, &QListWidget::itemClicked, this, &FilterDropDown::Clicked);
  // Connected after the list is filled, as each setData and setCheckState above would otherwise
  // run TicksChanged over a half-built list.
  connect(list_, &QListWidget::itemChanged, this, &FilterDropDown::TicksChanged);
  // With 30 values the list has 34 entries and the popup shows 16 of them, the rest by scrolling.
  const int rows = std::min(list_->count(), 16);
  resize(std::max(column.Width, 160),
         rows * std::max(list_->sizeHintForRow(0), fontMetrics().height()) + 8);
}

void FilterDropDown::AddEntry(Entry entry, const QString& text) {
  auto* item = new QListWidgetItem(text, list_);
  item->setData(kEntryRole, static_cast<int>(entry));
  item->setFlags(Qt::ItemIsEnabled);
}

FilterDropDown::Entry FilterDropDown::EntryOf(const QListWidgetItem* item) {
  return static_cast<Entry>(item->data(kEntryRole).toInt());
}

void FilterDropDown::Clicked(QListWidgetItem* item) {
  std::vector<FilterCondition> conditions;
  switch (EntryOf(item)) {
    case Entry::eValue:  // a click on the text ticks like a click on the box
      item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
      return;
    case Entry::eCustom: {
      const auto custom = CustomChosen;  // the drop-down is on its way out
      close();
      if (custom) custom();
      return;
    }
    case Entry::eBlanks:
      conditions.emplace_back(FilterOperator::foBlank);
      break;
    case Entry::eNonBlanks:
      conditions.emplace_back(FilterOperator::foNonBlank);
      break;
    // The conditions stay empty, which clears the column's filter.
    case Entry::eAll:
      break;
  }
  const auto chosen = FilterChosen;
  close();
  if (chosen) chosen(std::move(conditions));
}

void FilterDropDown::TicksChanged() {
  QVariantList kept;
  for (int row = 0; row < list_->count(); ++row) {
    const QListWidgetItem* item = list_->item(row);
    if (EntryOf(item) == Entry::eValue && item->checkState() == Qt::Checked)
      kept << values_[static_cast<size_t>(item->data(kValueRole).toInt())];
  }
  // No tick gives an empty filter, one tick foEqual, several foInList with the values in list
  // order. Keeps reads back both forms when the popup is next filled.
  std::vector<FilterCondition> conditions;
  if (kept.size() == 1)
    conditions.emplace_back(FilterOperator::foEqual, kept.front());
  else if (kept.size() > 1)
    conditions.emplace_back(FilterOperator::foInList, QVariant(), kept);
  if (FilterChosen) FilterChosen(std::move(conditions));
}

}  // namespace grid
