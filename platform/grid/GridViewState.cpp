#include "platform/grid/GridViewState.h"

#include <algorithm>
#include <map>
#include <tuple>

TGridViewState::TGridViewState(QObject* parent) : QObject(parent) {}

TGridColumn* TGridViewState::AddColumn(const QString& name, const QString& fieldName,
                                       const QString& caption) {
  auto* column = new TGridColumn(name, fieldName, caption, this);
  column->Index = static_cast<int>(columns_.size());
  columns_.push_back(column);
  NotifyChanged();
  return column;
}

TGridBand* TGridViewState::AddBand(const QString& name, int bandId, const QString& caption) {
  auto* band = new TGridBand(name, bandId, this);
  band->Caption = caption;
  bands_.push_back(band);
  NotifyChanged();
  return band;
}

TGridColumn* TGridViewState::ColumnByName(const QString& name) const {
  for (TGridColumn* column : columns_)
    if (column->objectName().compare(name, Qt::CaseInsensitive) == 0) return column;
  return nullptr;
}

TGridColumn* TGridViewState::ColumnByField(const QString& fieldName) const {
  for (TGridColumn* column : columns_)
    if (column->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return column;
  return nullptr;
}

TGridBand* TGridViewState::BandByID(int bandId) const {
  for (TGridBand* band : bands_)
    if (band->BandID() == bandId) return band;
  return nullptr;
}

int TGridViewState::BandPosition(const TGridBand* band) const {
  const auto at = std::find(bands_.begin(), bands_.end(), band);
  return at == bands_.end() ? -1 : static_cast<int>(at - bands_.begin());
}

void TGridViewState::MoveBand(TGridBand* band, int position) {
  const int from = BandPosition(band);
  if (from < 0) return;
  position = std::clamp(position, 0, static_cast<int>(bands_.size()) - 1);
  if (from == position) return;
  // columns follow their band, not its old position
  std::map<int, int> newPosition;
  std::vector<TGridBand*> order = bands_;
  order.erase(order.begin() + from);
  order.insert(order.begin() + position, band);
  for (size_t i = 0; i < bands_.size(); ++i)
    newPosition[static_cast<int>(i)] =
        static_cast<int>(std::find(order.begin(), order.end(), bands_[i]) - order.begin());
  for (TGridColumn* column : columns_)
    if (newPosition.count(column->BandIndex)) column->BandIndex = newPosition[column->BandIndex];
  bands_ = std::move(order);
  NotifyChanged();
}

std::vector<TGridColumn*> TGridViewState::DisplayOrder() const {
  std::vector<TGridColumn*> order = columns_;
  std::stable_sort(order.begin(), order.end(), [this](const TGridColumn* a, const TGridColumn* b) {
    if (Banded())
      return std::tie(a->BandIndex, a->RowIndex, a->Index) <
             std::tie(b->BandIndex, b->RowIndex, b->Index);
    return a->Index < b->Index;
  });
  return order;
}

void TGridViewState::ApplyDisplayOrder(const std::vector<TGridColumn*>& order) {
  std::map<std::pair<int, int>, int> next;
  for (TGridColumn* column : order) {
    const auto row =
        Banded() ? std::make_pair(column->BandIndex, column->RowIndex) : std::make_pair(0, 0);
    column->Index = next[row]++;
  }
  NotifyChanged();
}

void TGridViewState::SetSortItems(std::vector<TGridSortItem> items) {
  sortItems_ = std::move(items);
  if (updateDepth_ > 0)
    sortingChanged_ = true;
  else
    emit SortingChanged();
}

void TGridViewState::SetGroupItems(std::vector<TGridColumn*> items) {
  groupItems_ = std::move(items);
  if (updateDepth_ > 0)
    groupingChanged_ = true;
  else
    emit GroupingChanged();
}

void TGridViewState::NotifyChanged() {
  if (updateDepth_ > 0)
    changed_ = true;
  else
    emit Changed();
}

void TGridViewState::EndUpdate() {
  if (updateDepth_ == 0 || --updateDepth_ > 0) return;
  if (std::exchange(changed_, false)) emit Changed();
  if (std::exchange(groupingChanged_, false)) emit GroupingChanged();
  if (std::exchange(sortingChanged_, false)) emit SortingChanged();
}
