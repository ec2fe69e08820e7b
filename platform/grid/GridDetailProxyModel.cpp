/*
 * Lays a tree over the master model in which a master with detail rows gets one extra child row. A
 * walk over the source fills a list of entries, one for each set of child rows, and an index
 * carries in its internal id the entry it stands in, not the one below it. Master and group rows
 * keep the row and column numbers of the source, so mapping only has to translate the parent.
 * After construction the entries are rebuilt whole inside a model reset, and while the source
 * resets, row counts and mappings answer as if the tree were empty.
 */
#include "platform/grid/GridDetailProxyModel.h"

#include "platform/grid/GridDetailProxyModel_p.h"

namespace grid {

DetailProxyModel::DetailProxyModel(MemoryModel* master, QObject* parent)
    : QAbstractProxyModel(parent), master_(master) {
  entries_.emplace_back();
  setSourceModel(master);
  connect(master, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    beginResetModel();
    resetting_ = true;  // the source's indexes are stale until modelReset
  });
  // Build() reads the master directly and so works while the flag is still set. The flag has to
  // fall before endResetModel(), because views ask for the rows again on that signal and would
  // otherwise see none.
  connect(master, &QAbstractItemModel::modelReset, this, [this] {
    Build();
    resetting_ = false;
    endResetModel();
  });
  connect(
      master, &QAbstractItemModel::dataChanged, this,
      [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
        // The range passes with its row numbers unchanged, since detail rows hang below the
        // masters and never between them. It is dropped when either end has no counterpart here.
        const QModelIndex from = mapFromSource(topLeft), to = mapFromSource(bottomRight);
        if (from.isValid() && to.isValid()) emit dataChanged(from, to, roles);
      });
  connect(master, &QAbstractItemModel::headerDataChanged, this,
          &QAbstractItemModel::headerDataChanged);
  Build();
}

DetailProxyModel::~DetailProxyModel() = default;

void DetailProxyModel::AddLevel(DetailLevel* level) {
  levels_.push_back(level);
  Refresh();
}

void DetailProxyModel::Refresh() {
  beginResetModel();
  Build();
  endResetModel();
}

// Packs the source's internal id into the upper 32 bits and the row into the lower: id 3, row 5
// gives 12884901893. The id must fit into 32 bits. The column is left out, so every cell of a
// group row finds the same entry.
quint64 DetailProxyModel::SourceKey(const QModelIndex& index) {
  return (static_cast<quint64>(index.internalId()) << 32) | static_cast<quint32>(index.row());
}

// An unknown key field or a row out of range gives a null value, which matches no detail rows.
QVariant DetailProxyModel::MasterKey(const DetailLevel* level, int masterStoreRow) const {
  const RowStore& store = master_->Store();
  const int field = store.FieldIndex(level->MasterKeyField);
  return field >= 0 && masterStoreRow >= 0 && masterStoreRow < store.RowCount()
             ? store.Value(masterStoreRow, field)
             : QVariant();
}

bool DetailProxyModel::HasDetails(int masterStoreRow) const {
  for (const DetailLevel* level : levels_)
    if (!level->RowsOf(MasterKey(level, masterStoreRow)).empty()) return true;
  return false;
}

void DetailProxyModel::Build() {
  entries_.assign(1, Entry());
  groupEntries_.clear();
  // Both tables need their full size before the walk, which writes to them by stored row number.
  // Masters the walk does not meet keep -1 and count as hidden.
  const size_t stored = static_cast<size_t>(master_->Store().RowCount());
  masters_.assign(stored, {-1, 0});
  detailEntries_.assign(stored, -1);
  Walk(0);
}

// Fills one entry's child list and descends into group rows. Example: a single top group holds
// stored rows 0 and 1, and only row 1 has details. Entry 1 is then the group's list (parent 0, row
// 0) with children {-1, 2}, and entry 2 is the detail row (parent 1, row 1). masters_[1] is {1, 1}
// and detailEntries_[1] is 2.
void DetailProxyModel::Walk(int entry) {
  const QModelIndex source = entries_[static_cast<size_t>(entry)].source;
  const int rows = master_->rowCount(source);
  entries_[static_cast<size_t>(entry)].children.assign(static_cast<size_t>(rows), -1);
  for (int row = 0; row < rows; ++row) {
    const QModelIndex child = master_->index(row, 0, source);
    const int storeRow = master_->StoreRow(child);
    Entry sub;
    sub.parent = entry;
    sub.row = row;
    if (storeRow >= 0) {
      // Noted before the check for details, so that MasterIndex() also finds masters without any.
      masters_[static_cast<size_t>(storeRow)] = {entry, row};
      if (levels_.empty() || !HasDetails(storeRow)) continue;
      sub.masterStoreRow = storeRow;
    } else if (master_->rowCount(child) > 0) {
      sub.source = child;
    } else {
      continue;  // a group footer
    }
    // This may move the whole vector, so entries are addressed by number here and no reference is
    // held across it. Adding the entry before descending also puts parents ahead of their
    // children, as GroupIndexes() promises.
    entries_.push_back(std::move(sub));
    const int id = static_cast<int>(entries_.size()) - 1;
    entries_[static_cast<size_t>(entry)].children[static_cast<size_t>(row)] = id;
    if (storeRow >= 0) {
      detailEntries_[static_cast<size_t>(storeRow)] = id;
    } else {
      groupEntries_.insert(SourceKey(child), id);
      Walk(id);
    }
  }
}

int DetailProxyModel::ChildEntry(const QModelIndex& index) const {
  if (!index.isValid()) return 0;
  // Only column 0 carries children, as is usual in Qt's tree models.
  if (index.column() != 0 || resetting_) return -1;
  const Entry& entry = entries_[static_cast<size_t>(index.internalId())];
  if (entry.masterStoreRow >= 0) return -1;  // detail rows have no children
  const size_t row = static_cast<size_t>(index.row());
  return row < entry.children.size() ? entry.children[row] : -1;
}

bool DetailProxyModel::IsDetailRow(const QModelIndex& index) const {
  // The model is compared first, because another model's internal id would be no valid entry
  // number here.
  return index.isValid() && index.model() == this && !resetting_ &&
         entries_[static_cast<size_t>(index.internalId())].masterStoreRow >= 0;
}

int DetailProxyModel::MasterStoreRow(const QModelIndex& index) const {
  if (!index.isValid() || resetting_) return -1;
  if (IsDetailRow(index)) return entries_[static_cast<size_t>(index.internalId())].masterStoreRow;
  return master_->StoreRow(mapToSource(index));
}

QModelIndex DetailProxyModel::MasterIndex(int masterStoreRow) const {
  if (masterStoreRow < 0 || static_cast<size_t>(masterStoreRow) >= masters_.size()) return {};
  const auto [entry, row] = masters_[static_cast<size_t>(masterStoreRow)];
  return entry < 0 ? QModelIndex() : createIndex(row, 0, static_cast<quintptr>(entry));
}

QModelIndex DetailProxyModel::DetailIndex(int masterStoreRow) const {
  if (masterStoreRow < 0 || static_cast<size_t>(masterStoreRow) >= detailEntries_.size()) return {};
  const int entry = detailEntries_[static_cast<size_t>(masterStoreRow)];
  // A detail row is the only row of its own entry, hence row 0.
  return entry < 0 ? QModelIndex() : createIndex(0, 0, static_cast<quintptr>(entry));
}

std::vector<QModelIndex> DetailProxyModel::GroupIndexes() const {
  std::vector<QModelIndex> groups;
  // An entry describes the rows below a group, so the group row itself is found through the
  // entry's row and parent. Entry 0, the root, has no owning row and is skipped.
  for (size_t id = 1; id < entries_.size(); ++id)
    if (entries_[id].masterStoreRow < 0)
      groups.push_back(
          createIndex(entries_[id].row, 0, static_cast<quintptr>(entries_[id].parent)));
  return groups;
}

QModelIndex DetailProxyModel::mapToSource(const QModelIndex& proxyIndex) const {
  if (!proxyIndex.isValid() || resetting_) return {};
  const Entry& entry = entries_[static_cast<size_t>(proxyIndex.internalId())];
  // A detail row exists only in this model and has no source index.
  if (entry.masterStoreRow >= 0) return {};
  return master_->index(proxyIndex.row(), proxyIndex.column(), entry.source);
}

QModelIndex DetailProxyModel::mapFromSource(const QModelIndex& sourceIndex) const {
  if (!sourceIndex.isValid() || resetting_) return {};
  const QModelIndex sourceParent = sourceIndex.parent();
  const int entry = sourceParent.isValid() ? groupEntries_.value(SourceKey(sourceParent), -1) : 0;
  return entry < 0
             ? QModelIndex()
             : createIndex(sourceIndex.row(), sourceIndex.column(), static_cast<quintptr>(entry));
}

QModelIndex DetailProxyModel::index(int row, int column, const QModelIndex& parent) const {
  // The bound from rowCount() also covers parents without children: it is 0 when ChildEntry() is
  // -1, so -1 never becomes an internal id.
  if (row < 0 || column < 0 || column >= columnCount() || row >= rowCount(parent)) return {};
  return createIndex(row, column, static_cast<quintptr>(ChildEntry(parent)));
}

// Steps from an entry to the row that owns it. In the example at Walk(), the detail row in entry 2
// leads to row 1 in entry 1, then to row 0 in entry 0, which is top level.
QModelIndex DetailProxyModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == 0 || resetting_) return {};
  const Entry& entry = entries_[static_cast<size_t>(child.internalId())];
  return createIndex(entry.row, 0, static_cast<quintptr>(entry.parent));
}

int DetailProxyModel::rowCount(const QModelIndex& parent) const {
  if (resetting_) return 0;
  const int entry = ChildEntry(parent);
  if (entry < 0) return 0;
  // Must come before the source is asked: a detail entry has an invalid source, which would count
  // the master's top rows.
  if (entries_[static_cast<size_t>(entry)].masterStoreRow >= 0) return 1;
  return master_->rowCount(entries_[static_cast<size_t>(entry)].source);
}

int DetailProxyModel::columnCount(const QModelIndex&) const { return master_->columnCount(); }

bool DetailProxyModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant DetailProxyModel::data(const QModelIndex& index, int role) const {
  if (IsDetailRow(index)) {
    if (role == Qt::SizeHintRole && index.column() == 0 && DetailSizeHint)
      return DetailSizeHint(entries_[static_cast<size_t>(index.internalId())].masterStoreRow);
    return {};
  }
  return master_->data(mapToSource(index), role);
}

Qt::ItemFlags DetailProxyModel::flags(const QModelIndex& index) const {
  if (IsDetailRow(index)) return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  Qt::ItemFlags flags = master_->flags(mapToSource(index));
  // Asks through column 0, the only one ChildEntry() answers for, so that all cells of a row
  // agree. The flag is cleared because a tree view shows no expander for a row that carries it.
  if (index.isValid() && ChildEntry(index.siblingAtColumn(0)) >= 0)
    flags &= ~Qt::ItemNeverHasChildren;
  return flags;
}

QVariant DetailProxyModel::headerData(int section, Qt::Orientation orientation, int role) const {
  return master_->headerData(section, orientation, role);
}

QModelIndex DetailProxyModel::sibling(int row, int column, const QModelIndex& index) const {
  return index.isValid() ? this->index(row, column, parent(index)) : QModelIndex();
}

}  // namespace grid
