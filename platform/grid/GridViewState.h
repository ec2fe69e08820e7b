#pragma once
// What a grid view is, apart from drawing it: its columns and bands in item order, their
// positions, and the view's sorting and grouping. Layouts are read from and written to this.

#include <QtCore/QObject>
#include <functional>
#include <vector>

#include "platform/grid/GridColumn.h"

struct TGridSortItem {
  TGridColumn* Column = nullptr;
  bool Descending = false;
};

class TGridViewState : public QObject {
  Q_OBJECT
 public:
  explicit TGridViewState(QObject* parent = nullptr);

  // The key path of the view ("TfmAdresseSearch.dxDBGrid"); empty when the view is not placed.
  QString ViewPath() const { return pathProvider_ ? pathProvider_() : QString(); }
  void SetPathProvider(std::function<QString()> provider) { pathProvider_ = std::move(provider); }

  // The column is owned by the state; its Index is its position among the columns so far.
  TGridColumn* AddColumn(const QString& name, const QString& fieldName, const QString& caption);
  TGridBand* AddBand(const QString& name, int bandId, const QString& caption);
  const std::vector<TGridColumn*>& Columns() const { return columns_; }  // item order
  const std::vector<TGridBand*>& Bands() const { return bands_; }        // position order
  TGridColumn* ColumnByName(const QString& name) const;                  // case-insensitive
  TGridColumn* ColumnByField(const QString& fieldName) const;
  TGridBand* BandByID(int bandId) const;
  int BandPosition(const TGridBand* band) const;
  void MoveBand(TGridBand* band, int position);
  // Columns in display order (band position, row, index); hidden ones included.
  std::vector<TGridColumn*> DisplayOrder() const;
  // Renumbers the indexes so that they follow `order` (within each band row when banded).
  void ApplyDisplayOrder(const std::vector<TGridColumn*>& order);

  bool Banded() const { return !bands_.empty(); }
  bool DataBound = true;
  bool GridMode = false;   // rows fetched in packets; sorting by the server
  bool AutoWidth = false;  // the columns fill the width; their widths are not stored

  const std::vector<TGridSortItem>& SortItems() const { return sortItems_; }
  void SetSortItems(std::vector<TGridSortItem> items);
  const std::vector<TGridColumn*>& GroupItems() const { return groupItems_; }
  void SetGroupItems(std::vector<TGridColumn*> items);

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
  std::vector<TGridColumn*> columns_;
  std::vector<TGridBand*> bands_;
  std::vector<TGridSortItem> sortItems_;
  std::vector<TGridColumn*> groupItems_;
  int updateDepth_ = 0;
  bool changed_ = false, sortingChanged_ = false, groupingChanged_ = false;
};
