#pragma once
// The master rows of an in-memory grid as the tree shows them when the grid has detail levels:
// the master model's rows and groups as they are, and under each master row that has rows in
// any level one child row that holds the detail tables. Masters without detail rows have no child
// and so no expander.

#include "platform/grid/GridDetailLevel.h"
#include "platform/grid/GridMemoryModel.h"

#include <QtCore/QAbstractProxyModel>
#include <QtCore/QHash>
#include <QtCore/QSize>

#include <functional>
#include <vector>

namespace grid {

class DetailProxyModel : public QAbstractProxyModel {
  Q_OBJECT
 public:
  DetailProxyModel(MemoryModel* master, QObject* parent = nullptr);
  ~DetailProxyModel() override;

  void AddLevel(DetailLevel* level);
  const std::vector<DetailLevel*>& Levels() const { return levels_; }
  // Builds the rows anew (after the rows of a level changed).
  void Refresh();
  bool Resetting() const { return resetting_; }

  // The master's key value for a level, read from the stored master row.
  QVariant MasterKey(const DetailLevel* level, int masterStoreRow) const;
  bool HasDetails(int masterStoreRow) const;
  // The stored master row of a master row or of its detail row; -1 for group rows.
  int MasterStoreRow(const QModelIndex& index) const;
  bool IsDetailRow(const QModelIndex& index) const;
  // Column 0 of a stored master row as shown (invalid when it is filtered out), and its detail row
  // (invalid when it has none).
  QModelIndex MasterIndex(int masterStoreRow) const;
  QModelIndex DetailIndex(int masterStoreRow) const;
  // The group rows, parents before children.
  std::vector<QModelIndex> GroupIndexes() const;
  // The size a detail row asks for.
  std::function<QSize(int masterStoreRow)> DetailSizeHint;

  QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
  QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  QModelIndex sibling(int row, int column, const QModelIndex& index) const override;

 private:
  struct Entry;  // GridDetailProxyModel_p.h

  void Build();
  void Walk(int entry);
  int ChildEntry(const QModelIndex& index) const;  // -1 when the row has no children
  static quint64 SourceKey(const QModelIndex& index);

  MemoryModel* master_;
  std::vector<DetailLevel*> levels_;
  std::vector<Entry> entries_;                // entries_[0] is the root
  QHash<quint64, int> groupEntries_;          // source group row -> its entry
  std::vector<std::pair<int, int>> masters_;  // stored master row -> (entry, row); entry -1: hidden
  std::vector<int> detailEntries_;            // stored master row -> detail entry or -1
  bool resetting_ = false;
};

}  // namespace grid
