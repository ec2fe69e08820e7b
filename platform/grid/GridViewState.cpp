/*
 * Keeps a grid's columns and bands in order and works out where each column is displayed. A column
 * refers to its band by position in the band list, so moving a band also rewrites the columns'
 * band numbers. Changes are reported through signals; between BeginUpdate and its matching
 * EndUpdate they only raise flags, and the outermost EndUpdate sends what was flagged.
 */
#include "platform/grid/GridViewState.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace grid {

ViewState::ViewState(QObject* parent) : QObject(parent) {}

Column* ViewState::AddColumn(const QString& name, const QString& fieldName,
                             const QString& caption) {
  auto* column = new Column(name, fieldName, caption, this);
  column->Index = static_cast<int>(columns_.size());
  columns_.push_back(column);
  NotifyChanged();
  return column;
}

Band* ViewState::AddBand(const QString& name, int bandId, const QString& caption) {
  auto* band = new Band(name, bandId, this);
  band->Caption = caption;
  bands_.push_back(band);
  NotifyChanged();
  return band;
}

Column* ViewState::ColumnByName(const QString& name) const {
  for (Column* column : columns_)
    if (column->objectName().compare(name, Qt::CaseInsensitive) == 0) return column;
  return nullptr;
}

Column* ViewState::ColumnByField(const QString& fieldName) const {
  for (Column* column : columns_)
    if (column->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return column;
  return nullptr;
}

Band* ViewState::BandByID(int bandId) const {
  for (Band* band : bands_)
    if (band->BandID() == bandId) return band;
  return nullptr;
}

int ViewState::BandPosition(const Band* band) const {
  const auto at = std::find(bands_.begin(), bands_.end(), band);
  return at == bands_.end() ? -1 : static_cast<int>(at - bands_.begin());
}

// `position` is where the band stands after the move, clamped to the list; a band that is not in
// the list is ignored. With bands A, B, C, moving A to 2 gives B, C, A and the map 0 to 2, 1 to 0,
// 2 to 1, so a column with BandIndex 1 follows B to 0.
void ViewState::MoveBand(Band* band, int position) {
  const int from = BandPosition(band);
  if (from < 0) return;
  position = std::clamp(position, 0, static_cast<int>(bands_.size()) - 1);
  if (from == position) return;
  // columns follow their band, not its old position
  std::map<int, int> newPosition;
  std::vector<Band*> order = bands_;
  order.erase(order.begin() + from);
  order.insert(order.begin() + position, band);
  for (size_t i = 0; i < bands_.size(); ++i)
    newPosition[static_cast<int>(i)] =
        static_cast<int>(std::find(order.begin(), order.end(), bands_[i]) - order.begin());
  // A BandIndex that matches no band is left as it is.
  for (Column* column : columns_)
    if (newPosition.count(column->BandIndex)) column->BandIndex = newPosition[column->BandIndex];
  bands_ = std::move(order);
  NotifyChanged();
}

std::vector<Column*> ViewState::DisplayOrder() const {
  std::vector<Column*> order = columns_;
  // The sort is stable, so columns with equal keys keep their item order.
  std::stable_sort(order.begin(), order.end(), [this](const Column* a, const Column* b) {
    if (Banded())
      return std::tie(a->BandIndex, a->RowIndex, a->Index) <
             std::tie(b->BandIndex, b->RowIndex, b->Index);
    return a->Index < b->Index;
  });
  return order;
}

void ViewState::ApplyDisplayOrder(const std::vector<Column*>& order) {
  // One counter per band and row, so indexes restart at 0 in each; a column missing from `order`
  // keeps its old Index.
  std::map<std::pair<int, int>, int> next;
  for (Column* column : order) {
    const auto row =
        Banded() ? std::make_pair(column->BandIndex, column->RowIndex) : std::make_pair(0, 0);
    column->Index = next[row]++;
  }
  NotifyChanged();
}

void ViewState::SetSortItems(std::vector<SortItem> items) {
  sortItems_ = std::move(items);
  if (updateDepth_ > 0)
    sortingChanged_ = true;
  else
    emit SortingChanged();
}

void ViewState::SetGroupItems(std::vector<Column*> items) {
  groupItems_ = std::move(items);
  if (updateDepth_ > 0)
    groupingChanged_ = true;
  else
    emit GroupingChanged();
}

void ViewState::NotifyChanged() {
  if (updateDepth_ > 0)
    changed_ = true;
  else
    emit Changed();
}

void ViewState::EndUpdate() {
  // A call without a matching BeginUpdate does nothing. Each flag is cleared before its signal
  // goes out, so a slot may run a batch of its own without the same change being sent twice.
  if (updateDepth_ == 0 || --updateDepth_ > 0) return;
  if (std::exchange(changed_, false)) emit Changed();
  if (std::exchange(groupingChanged_, false)) emit GroupingChanged();
  if (std::exchange(sortingChanged_, false)) emit SortingChanged();
}

}  // namespace grid
