#pragma once
// What a grid view is, apart from drawing it: its columns and bands in item order, their
// positions, and the view's sorting and grouping. Layouts are read from and written to this.

#include "platform/grid/GridColumn.h"

#include <QtCore/QObject>

#include <functional>
#include <vector>

namespace grid {

struct SortItem {
  grid::Column* Column = nullptr;
  bool Descending = false;
};

class ViewState : public QObject {
  Q_OBJECT
 public:
  explicit ViewState(QObject* parent = nullptr);

  // The key path of the view ("TfmAdresseSearch.dxDBGrid"); empty when the view is not placed.
  QString ViewPath() const { return pathProvider_ ? pathProvider_() : QString(); }
  void SetPathProvider(std::function<QString()> provider) { pathProvider_ = std::move(provider); }

  // The column is owned by the state; its Index is its position among the columns so far.
  Column* AddColumn(const QString& name, const QString& fieldName, const QString& caption);
  Band* AddBand(const QString& name, int bandId, const QString& caption);
  const std::vector<Column*>& Columns() const { return columns_; }  // item order
  const std::vector<Band*>& Bands() const { return bands_; }        // position order
  Column* ColumnByName(const QString& name) const;                  // case-insensitive
  Column* ColumnByField(const QString& fieldName) const;
  Band* BandByID(int bandId) const;
  int BandPosition(const Band* band) const;
  void MoveBand(Band* band, int position);
  // Columns in display order (band position, row, index); hidden ones included.
  std::vector<Column*> DisplayOrder() const;
  // Renumbers the indexes so that they follow `order` (within each band row when banded).
  void ApplyDisplayOrder(const std::vector<Column*>& order);

  bool Banded() const { return !bands_.empty(); }
  bool DataBound = true;
  bool GridMode = false;   // rows fetched in packets; sorting by the server
  bool AutoWidth = false;  // the columns fill the width; their widths are not stored

  const std::vector<SortItem>& SortItems() const { return sortItems_; }
  void SetSortItems(std::vector<SortItem> items);
  const std::vector<Column*>& GroupItems() const { return groupItems_; }
  void SetGroupItems(std::vector<Column*> items);

  // Batches changes: one Changed signal when the outermost EndUpdate comes.
  void BeginUpdate() { ++updateDepth_; }
  void EndUpdate();
  void NotifyChanged();

 signals:
  void Changed();         // columns, bands, visibility or widths
  void SortingChanged();  // sort items
  void GroupingChanged();

 private:
  std::function<QString()> pathProvider_;
  std::vector<Column*> columns_;
  std::vector<Band*> bands_;
  std::vector<SortItem> sortItems_;
  std::vector<Column*> groupItems_;
  int updateDepth_ = 0;
  bool changed_ = false, sortingChanged_ = false, groupingChanged_ = false;
};

}  // namespace grid
