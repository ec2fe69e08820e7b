#include "platform/grid/GridFilterDropDown.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include "platform/grid/GridFormat.h"
#include "platform/grid/GridTexts.h"

namespace {
constexpr int kEntryRole = Qt::UserRole;
constexpr int kValueRole = Qt::UserRole + 1;  // index into the values

bool Keeps(const std::vector<TGridFilterCondition>& current, const QVariant& value) {
  if (current.size() != 1) return false;
  const TGridFilterCondition& condition = current.front();
  if (condition.Operator == TGridFilterOperator::foEqual)
    return CompareGridValues(condition.Value, value) == 0;
  if (condition.Operator == TGridFilterOperator::foInList)
    for (const QVariant& kept : condition.Values)
      if (CompareGridValues(kept, value) == 0) return true;
  return false;
}
}  // namespace

TGridFilterDropDown::TGridFilterDropDown(const TGridColumn& column, std::vector<QVariant> values,
                                         const std::vector<TGridFilterCondition>& current,
                                         QWidget* parent)
    : QFrame(parent, Qt::Popup), list_(new QListWidget(this)), values_(std::move(values)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(list_);
  list_->setUniformItemSizes(true);
  AddEntry(TEntry::eAll, GridTexts::FilterAll());
  AddEntry(TEntry::eCustom, GridTexts::FilterCustom());
  AddEntry(TEntry::eBlanks, GridTexts::Blanks());
  AddEntry(TEntry::eNonBlanks, GridTexts::FilterNonBlanks());
  for (size_t i = 0; i < values_.size(); ++i) {
    auto* item = new QListWidgetItem(FormatGridValue(values_[i], column.DisplayFormat), list_);
    item->setData(kEntryRole, static_cast<int>(TEntry::eValue));
    item->setData(kValueRole, static_cast<int>(i));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Keeps(current, values_[i]) ? Qt::Checked : Qt::Unchecked);
  }
  connect(list_, &QListWidget::itemClicked, this, &TGridFilterDropDown::Clicked);
  connect(list_, &QListWidget::itemChanged, this, &TGridFilterDropDown::TicksChanged);
  const int rows = std::min(list_->count(), 16);
  resize(std::max(column.Width, 160),
         rows * std::max(list_->sizeHintForRow(0), fontMetrics().height()) + 8);
}

void TGridFilterDropDown::AddEntry(TEntry entry, const QString& text) {
  auto* item = new QListWidgetItem(text, list_);
  item->setData(kEntryRole, static_cast<int>(entry));
  item->setFlags(Qt::ItemIsEnabled);
}

TGridFilterDropDown::TEntry TGridFilterDropDown::EntryOf(const QListWidgetItem* item) {
  return static_cast<TEntry>(item->data(kEntryRole).toInt());
}

void TGridFilterDropDown::Clicked(QListWidgetItem* item) {
  std::vector<TGridFilterCondition> conditions;
  switch (EntryOf(item)) {
    case TEntry::eValue:  // a click on the text ticks like a click on the box
      item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
      return;
    case TEntry::eCustom: {
      const auto custom = CustomChosen;  // the drop-down is on its way out
      close();
      if (custom) custom();
      return;
    }
    case TEntry::eBlanks:
      conditions.emplace_back(TGridFilterOperator::foBlank);
      break;
    case TEntry::eNonBlanks:
      conditions.emplace_back(TGridFilterOperator::foNonBlank);
      break;
    case TEntry::eAll:
      break;
  }
  const auto chosen = FilterChosen;
  close();
  if (chosen) chosen(std::move(conditions));
}

void TGridFilterDropDown::TicksChanged() {
  QVariantList kept;
  for (int row = 0; row < list_->count(); ++row) {
    const QListWidgetItem* item = list_->item(row);
    if (EntryOf(item) == TEntry::eValue && item->checkState() == Qt::Checked)
      kept << values_[static_cast<size_t>(item->data(kValueRole).toInt())];
  }
  std::vector<TGridFilterCondition> conditions;
  if (kept.size() == 1)
    conditions.emplace_back(TGridFilterOperator::foEqual, kept.front());
  else if (kept.size() > 1)
    conditions.emplace_back(TGridFilterOperator::foInList, QVariant(), kept);
  if (FilterChosen) FilterChosen(std::move(conditions));
}
