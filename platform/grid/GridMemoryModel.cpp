/*
 * Shows the rows of a RowStore as a Qt tree, filtered, sorted and grouped by what the ViewState
 * asks for. Rebuild turns the store into visibleRows_, a list of stored row numbers in display
 * order, and nodes_, a tree whose nodes each cover a run of that list. A model index carries in
 * its internalId the position in nodes_ of its parent node, and NodeOf, RowKind and StoreRow
 * decode it from there. Writes to the store show only after Rebuild, except for setData, which can
 * patch a single cell. Both lists hold plain positions, so they go stale together when rows or
 * columns change.
 */
#include "platform/grid/GridMemoryModel.h"

#include "base/uFormatSettings.h"
#include "platform/grid/GridCells_p.h"
#include "platform/grid/GridFormat.h"
#include "platform/grid/GridMemoryModel_p.h"
#include "platform/grid/GridTexts_p.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QScopeGuard>

#include <algorithm>

namespace grid {

// The root node is put in first because NodeOf reads nodes_[0] without a check, even for a model
// that has no rows yet. Sorting and grouping changes need a full Rebuild, whereas Changed only
// binds the columns to their fields again and resets the views, keeping the filtered order and the
// groups.
MemoryModel::MemoryModel(ViewState* view, QObject* parent)
    : QAbstractItemModel(parent), view_(view) {
  nodes_.emplace_back();
  connect(view_, &ViewState::SortingChanged, this, &MemoryModel::Rebuild);
  connect(view_, &ViewState::GroupingChanged, this, &MemoryModel::Rebuild);
  connect(view_, &ViewState::Changed, this, [this] {
    beginResetModel();
    BindFields();
    endResetModel();
  });
}

// Defined here because the header only declares Node, and destroying nodes_ needs the complete
// type from the private header.
MemoryModel::~MemoryModel() = default;

void MemoryModel::SetFields(const QStringList& fieldNames) {
  ResetRows([&] { store_.SetFields(fieldNames); });
}

// The visible rows and groups go together with the old store, since they hold row numbers that
// mean nothing in the new one. Only an empty root remains, so nothing is shown until Rebuild runs.
// Column filters are kept and apply again at that point.
void MemoryModel::ResetRows(const std::function<void()>& replaceStore) {
  beginResetModel();
  replaceStore();
  visibleRows_.clear();
  nodes_.assign(1, Node());
  BindFields();
  endResetModel();
}

// Sends no row-insertion signals: views see only visibleRows_, which gets the new row at the next
// Rebuild.
int MemoryModel::AppendRow(const QVariantList& values) { return store_.AppendRow(values); }

void MemoryModel::LoadFrom(db::Statement& statement) {
  QStringList fields;
  for (int i = 0; i < statement.fieldCount(); ++i) fields << statement.fieldName(i);
  // The rows first, into a store of their own: a view that paints while the server is waited
  // for reads the rows it showed before.
  RowStore rows(fields);
  // If this throws, the model still has its old rows and fields, because ResetRows has not been
  // reached.
  rows.AppendRowsOf(statement);
  ResetRows([&] { store_ = std::move(rows); });
  // ResetRows leaves the model empty, so the loaded rows appear only through this call.
  Rebuild();
}

QVariant MemoryModel::Key(int storeRow) const {
  const int field = store_.FieldIndex(KeyFieldName);
  return field < 0 || storeRow < 0 || storeRow >= store_.RowCount() ? QVariant()
                                                                    : store_.Value(storeRow, field);
}

// A linear search that returns the first match when keys repeat. A numeric key field is compared
// as numbers, so the text key "12" finds a stored 12; other fields are compared as text. Rows with
// a null key are skipped, and a null key finds nothing.
int MemoryModel::RowOfKey(const QVariant& key) const {
  const int field = store_.FieldIndex(KeyFieldName);
  if (field < 0 || key.isNull()) return -1;
  const bool numeric = store_.IsNumeric(field);
  for (int row = 0; row < store_.RowCount(); ++row) {
    if (store_.IsNull(row, field)) continue;
    if (numeric ? store_.NumberValue(row, field) == key.toDouble()
                : store_.Value(row, field).toString() == key.toString())
      return row;
  }
  return -1;
}

// Field names the store does not know are skipped. The key is written before the values, so an
// entry for the key field in `values` has the last word. The returned number is the row in the
// store, which a filter may still keep out of view.
int MemoryModel::UpdateRow(const QVariant& key, const QVariantMap& values, bool appendWhenMissing) {
  int row = RowOfKey(key);
  if (row < 0) {
    if (!appendWhenMissing || store_.FieldCount() == 0) return -1;
    row = store_.AppendEmptyRow();
    const int field = store_.FieldIndex(KeyFieldName);
    if (field >= 0) store_.SetValue(row, field, key);
  }
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    const int field = store_.FieldIndex(it.key());
    if (field >= 0) store_.SetValueInKind(row, field, it.value());
  }
  {
    // Set only around Rebuild, so that slots called directly by its reset can ask UpdatingRow().
    // The guard clears it on an exception too, and it is already false when RowUpdated is sent.
    updatingRow_ = true;
    const auto updated = qScopeGuard([this] { updatingRow_ = false; });
    Rebuild();
  }
  emit RowUpdated(row);
  return row;
}

// Removes the first match only. Until Rebuild runs, visibleRows_ still holds the row numbers from
// before the removal, so the shown rows must not be read in between.
void MemoryModel::RemoveRowOfKey(const QVariant& key) {
  const int row = RowOfKey(key);
  if (row >= 0) store_.RemoveRow(row);
}

// Finds the row's place in display order, then the leaf node whose run contains it. With a leaf
// that starts at 5 and has 3 rows, place 6 becomes row 1 under that leaf. The index is in column
// 0.
QModelIndex MemoryModel::IndexOfStoreRow(int storeRow) const {
  const auto at = std::find(visibleRows_.begin(), visibleRows_.end(), storeRow);
  if (storeRow < 0 || at == visibleRows_.end()) return {};
  const int position = static_cast<int>(at - visibleRows_.begin());
  for (size_t node = 0; node < nodes_.size(); ++node) {
    const Node& candidate = nodes_[node];
    if (candidate.leaf && position >= candidate.firstRow &&
        position < candidate.firstRow + candidate.rowCount)
      return createIndex(position - candidate.firstRow, 0, static_cast<quintptr>(node));
  }
  return {};
}

// columnFields_ runs parallel to the view's columns, so it must be built again whenever columns or
// fields change. A column without a field name gets -1, which readers take as "no data".
void MemoryModel::BindFields() {
  columnFields_.clear();
  for (const Column* column : view_->Columns())
    columnFields_.push_back(column->FieldName.isEmpty() ? -1
                                                        : store_.FieldIndex(column->FieldName));
}

int MemoryModel::FieldOfColumn(int column) const {
  return column >= 0 && column < static_cast<int>(columnFields_.size())
             ? columnFields_[static_cast<size_t>(column)]
             : -1;
}

// Columns are matched by pointer; one the view does not hold gives -1, as an unbound one does.
int MemoryModel::FieldOf(const Column* column) const {
  const auto& columns = view_->Columns();
  const auto at = std::find(columns.begin(), columns.end(), column);
  return at == columns.end() ? -1 : FieldOfColumn(static_cast<int>(at - columns.begin()));
}

// Returns a reference, so the unfiltered case needs an empty list that outlives the call. A
// reference to a real entry lasts until that column's filter is removed.
const std::vector<FilterCondition>& MemoryModel::ColumnFilter(const Column* column) const {
  static const std::vector<FilterCondition> none;
  const auto at = filters_.find(column);
  return at == filters_.end() ? none : at->second;
}

// An empty list removes the entry instead of storing it, because HasFilter() and
// IsFilteredOrGrouped() go by the presence of entries alone.
void MemoryModel::SetColumnFilter(const Column* column, std::vector<FilterCondition> conditions) {
  if (conditions.empty())
    filters_.erase(column);
  else
    filters_[column] = std::move(conditions);
  Rebuild();
}

void MemoryModel::ClearFilters() {
  filters_.clear();
  Rebuild();
}

// Walks the view's columns rather than filters_, whose order is that of pointers, so the text
// follows the column order. A filter on a column that is not in the view is left out.
QString MemoryModel::FilterText() const {
  QStringList parts;
  for (const Column* column : view_->Columns()) {
    const auto at = filters_.find(column);
    if (at == filters_.end()) continue;
    for (const FilterCondition& condition : at->second)
      parts << column->Caption + u' ' + condition.Text(column);
  }
  return parts.join(u' ' + texts::filterAnd() + u' ');
}

// Tells setData whether an edit may move or hide the row. Sorting does not count, so a row edited
// in a column that is only sorted keeps its place until the next Rebuild.
bool MemoryModel::IsFilteredOrGrouped(const Column* column) const {
  const auto& groups = view_->GroupItems();
  return filters_.count(column) || std::find(groups.begin(), groups.end(), column) != groups.end();
}

// The steps build on each other: binding gives the field numbers, filtering gives the rows,
// sorting brings equal group values together, and splitting relies on that to cut the rows into
// runs.
void MemoryModel::Rebuild() {
  beginResetModel();
  BindFields();
  // filter
  visibleRows_.clear();
  // Field numbers are looked up once per filter, not once per row. A row must meet each condition
  // of each filter; a filter whose column has no field is tested against a null value.
  std::vector<std::pair<int, const std::vector<FilterCondition>*>> filters;
  for (const auto& [column, conditions] : filters_)
    filters.emplace_back(FieldOf(column), &conditions);
  for (int row = 0; row < store_.RowCount(); ++row) {
    bool shown = true;
    for (const auto& [field, conditions] : filters) {
      const QVariant value = field >= 0 ? store_.Value(row, field) : QVariant();
      for (const FilterCondition& condition : *conditions)
        if (!condition.Matches(value)) {
          shown = false;
          break;
        }
      if (!shown) break;
    }
    if (shown) visibleRows_.push_back(row);
  }
  // sort: group columns first, then the sort columns; each value read once
  struct Key {
    int field;
    bool descending;
    // Has a slot for each stored row, though only visible ones are filled, because the sort
    // compares stored row numbers and uses them directly as positions here.
    std::vector<QVariant> values;  // per stored row
  };
  std::vector<Key> keys;
  const auto addKey = [&](const Column* column, bool descending) {
    const int field = FieldOf(column);
    if (field < 0) return;
    Key key{field, descending, std::vector<QVariant>(static_cast<size_t>(store_.RowCount()))};
    for (const int row : visibleRows_)
      key.values[static_cast<size_t>(row)] = store_.Value(row, field);
    keys.push_back(std::move(key));
  };
  // A group column sorts ascending unless it is also among the sort items, whose direction it then
  // takes.
  for (const Column* column : view_->GroupItems()) {
    bool descending = false;
    for (const SortItem& item : view_->SortItems())
      if (item.Column == column) descending = item.Descending;
    addKey(column, descending);
  }
  // Keys before this count form the group levels; those after it only order rows inside a group. A
  // column that is in both lists is added twice, which does no harm, as its second key always
  // compares equal within a group.
  const size_t groupKeys = keys.size();
  for (const SortItem& item : view_->SortItems()) addKey(item.Column, item.Descending);
  // The sort is stable and visibleRows_ was filled in store order, so rows with equal keys stay in
  // store order.
  if (!keys.empty())
    std::stable_sort(visibleRows_.begin(), visibleRows_.end(), [&](int a, int b) {
      for (const Key& key : keys) {
        const int order =
            compareValues(key.values[static_cast<size_t>(a)], key.values[static_cast<size_t>(b)]);
        if (order != 0) return key.descending ? order > 0 : order < 0;
      }
      return false;
    });
  // groups: runs of equal group values
  nodes_.assign(1, Node());
  // The root covers all visible rows and, without grouping, is itself the leaf that holds the data
  // rows.
  nodes_[0].rowCount = static_cast<int>(visibleRows_.size());
  nodes_[0].leaf = groupKeys == 0;
  // Cuts a node's run wherever the value of this level's key changes, then does the same inside
  // each piece for the next level. Sorted values A, A, B give a child with firstRow 0 and rowCount
  // 2 and another with firstRow 2 and rowCount 1. Nodes are addressed by position throughout,
  // since push_back may move nodes_ and break references into it; `key` and `value` point into
  // keys, which no longer grows.
  const std::function<void(int, size_t)> split = [&](int nodeId, size_t level) {
    if (level >= groupKeys) return;
    const Key& key = keys[level];
    const int first = nodes_[static_cast<size_t>(nodeId)].firstRow;
    const int end = first + nodes_[static_cast<size_t>(nodeId)].rowCount;
    for (int start = first; start < end;) {
      const QVariant& value =
          key.values[static_cast<size_t>(visibleRows_[static_cast<size_t>(start)])];
      int stop = start + 1;
      while (stop < end &&
             compareValues(key.values[static_cast<size_t>(visibleRows_[static_cast<size_t>(stop)])],
                           value) == 0)
        ++stop;
      Node child;
      child.parent = nodeId;
      child.level = static_cast<int>(level);
      child.value = value;
      child.firstRow = start;
      child.rowCount = stop - start;
      child.leaf = level + 1 >= groupKeys;
      child.rowInParent = static_cast<int>(nodes_[static_cast<size_t>(nodeId)].groups.size());
      nodes_.push_back(std::move(child));
      const int childId = static_cast<int>(nodes_.size()) - 1;
      nodes_[static_cast<size_t>(nodeId)].groups.push_back(childId);
      split(childId, level + 1);
      start = stop;
    }
  };
  split(0, 0);
  // Must come before endResetModel, because views may read footers and group rows as soon as the
  // reset ends.
  ComputeSummaries();
  endResetModel();
  emit SummariesChanged();
}

// Nulls are left out for each kind, the count included: 4, null and 8 give count 2, sum 12 and
// average 6. Without any values a numeric sum is 0, while average, minimum and maximum are null.
QVariant MemoryModel::Summary(const Node& node, int column) const {
  const Column* gridColumn = view_->Columns()[static_cast<size_t>(column)];
  const int field = FieldOfColumn(column);
  if (gridColumn->SummaryKind == SummaryKind::skNone || field < 0) return {};
  int count = 0;
  double sum = 0;
  QVariant best;
  const bool numeric = store_.IsNumeric(field);
  for (int i = node.firstRow; i < node.firstRow + node.rowCount; ++i) {
    const int row = visibleRows_[static_cast<size_t>(i)];
    if (store_.IsNull(row, field)) continue;
    ++count;
    switch (gridColumn->SummaryKind) {
      case SummaryKind::skSum:
      case SummaryKind::skAverage:
        sum += store_.NumberValue(row, field);
        break;
      case SummaryKind::skMin:
      case SummaryKind::skMax: {
        const QVariant value = store_.Value(row, field);
        // A null `best` means that no value has been taken yet, so the first one is accepted
        // without comparing.
        const int order = best.isNull() ? 0 : compareValues(value, best);
        if (best.isNull() ||
            (gridColumn->SummaryKind == SummaryKind::skMin ? order < 0 : order > 0))
          best = value;
        break;
      }
      default:
        break;
    }
  }
  switch (gridColumn->SummaryKind) {
    case SummaryKind::skCount:
      return count;
    case SummaryKind::skSum:
      return numeric ? QVariant(sum) : QVariant();
    case SummaryKind::skAverage:
      return numeric && count > 0 ? QVariant(sum / count) : QVariant();
    default:
      return best;
  }
}

void MemoryModel::ComputeSummaries() {
  const int columns = columnCount();
  // Each node is computed from its own run of rows, not from its children's results, so averages
  // need no weighting. The vector has one entry per view column, null where there is no summary.
  for (Node& node : nodes_) {
    node.summaries.assign(static_cast<size_t>(columns), QVariant());
    for (int column = 0; column < columns; ++column)
      node.summaries[static_cast<size_t>(column)] = Summary(node, column);
  }
}

// Null for a column that is not in the view, and also between ResetRows and Rebuild, when the root
// has no summaries yet.
QVariant MemoryModel::TotalSummary(const Column* column) const {
  const auto& columns = view_->Columns();
  const auto at = std::find(columns.begin(), columns.end(), column);
  if (at == columns.end() || nodes_[0].summaries.empty()) return {};
  return nodes_[0].summaries[static_cast<size_t>(at - columns.begin())];
}

// An invalid index stands for the root. Otherwise internalId names the parent, and the row picks
// one of its child groups; data rows and footers lie past those and give nullptr.
const MemoryModel::Node* MemoryModel::NodeOf(const QModelIndex& index) const {
  if (!index.isValid()) return &nodes_[0];
  const Node& parent = nodes_[static_cast<size_t>(index.internalId())];
  if (index.row() < static_cast<int>(parent.groups.size()))
    return &nodes_[static_cast<size_t>(parent.groups[static_cast<size_t>(index.row())])];
  return nullptr;
}

// An invalid index gives the total over all filtered rows, as it resolves to the root; a data row
// or footer gives null.
QVariant MemoryModel::GroupSummary(const QModelIndex& groupRow, const Column* column) const {
  const Node* node = NodeOf(groupRow);
  const auto& columns = view_->Columns();
  const auto at = std::find(columns.begin(), columns.end(), column);
  if (!node || at == columns.end() || node->summaries.empty()) return {};
  return node->summaries[static_cast<size_t>(at - columns.begin())];
}

// Needs a valid index, which callers check first. A node's rows are either child groups or data
// rows, and whatever comes after them is the footer.
MemoryModel::RowType MemoryModel::RowKind(const QModelIndex& index) const {
  const Node& parent = nodes_[static_cast<size_t>(index.internalId())];
  if (index.row() < static_cast<int>(parent.groups.size())) return RowType::rkGroup;
  if (parent.leaf && index.row() < parent.rowCount) return RowType::rkData;
  return RowType::rkGroupFooter;
}

// Adds the row to the start of the parent's run: row 1 in a group whose firstRow is 5 reads
// visibleRows_[6].
int MemoryModel::StoreRow(const QModelIndex& index) const {
  if (!index.isValid() || RowKind(index) != RowType::rkData) return -1;
  const Node& parent = nodes_[static_cast<size_t>(index.internalId())];
  return visibleRows_[static_cast<size_t>(parent.firstRow + index.row())];
}

QVariant MemoryModel::GroupValue(const QModelIndex& groupRow) const {
  const Node* node = NodeOf(groupRow);
  return node && groupRow.isValid() ? node->value : QVariant();
}

// With an invalid index this is the number of all filtered rows, counted at the root.
int MemoryModel::GroupRowCount(const QModelIndex& groupRow) const {
  const Node* node = NodeOf(groupRow);
  return node ? node->rowCount : 0;
}

QModelIndex MemoryModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= columnCount() || row >= rowCount(parent)) return {};
  const Node* node = NodeOf(parent);
  if (!node) return {};
  // The id stored is that of the parent node, not of the row itself, so data rows and footers need
  // no nodes of their own.
  return createIndex(row, column, static_cast<quintptr>(node - nodes_.data()));
}

// Id 0 marks a top-level row, which has no parent index. Otherwise the parent is the group row of
// that node, and its index in turn carries the id of the node above it.
QModelIndex MemoryModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == 0) return {};
  const Node& node = nodes_[static_cast<size_t>(child.internalId())];
  return createIndex(node.rowInParent, 0, static_cast<quintptr>(node.parent));
}

// Only column 0 has children, as Qt's tree views expect. Each group has one more row for its
// footer when footers are on, so 3 data rows make 4; the root has none, its totals being read
// through TotalSummary.
int MemoryModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  const Node* node = NodeOf(parent);
  if (!node) return 0;
  if (!node->leaf)
    return static_cast<int>(node->groups.size()) + (parent.isValid() && ShowGroupFooters ? 1 : 0);
  return node->rowCount + (parent.isValid() && ShowGroupFooters ? 1 : 0);
}

int MemoryModel::columnCount(const QModelIndex&) const {
  return static_cast<int>(view_->Columns().size());
}

QVariant MemoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Column& column = *view_->Columns()[static_cast<size_t>(index.column())];
  switch (RowKind(index)) {
    case RowType::rkGroup: {
      // The same text in every column: the view spans the row from its first shown column,
      // whichever that is, and exports read column 0.
      if (role != Qt::DisplayRole) return {};
      const Node* node = NodeOf(index);
      const Column* groupColumn = view_->GroupItems()[static_cast<size_t>(node->level)];
      QString text = groupColumn->Caption + QStringLiteral(" : ") +
                     cellText(*groupColumn, node->value) +
                     QStringLiteral(" (%1)").arg(node->rowCount);
      if (SummariesInGroupRows) {
        const auto& columns = view_->Columns();
        // Also bounded by the summaries, which date from the last ComputeSummaries, while the
        // view's columns may have changed since then.
        for (size_t i = 0; i < columns.size() && i < node->summaries.size(); ++i) {
          if (!columns[i]->Visible) continue;
          const QString summary =
              formatSummary(columns[i]->SummaryKind, node->summaries[i], columns[i]->DisplayFormat);
          if (!summary.isEmpty())
            text += QStringLiteral(" – ") + columns[i]->Caption + QStringLiteral(", ") + summary;
        }
      }
      return text;
    }
    case RowType::rkGroupFooter: {
      // each summary in its own column's cell, aligned as the total footer shows it
      if (column.SummaryKind == SummaryKind::skNone) return {};
      if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
      if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
      const Node& group = nodes_[static_cast<size_t>(index.internalId())];
      const QVariant& summary = group.summaries[static_cast<size_t>(index.column())];
      // The edit role gives the figure itself, for exports that keep numbers numbers.
      if (role == Qt::EditRole) return summary;
      return formatSummary(column.SummaryKind, summary, column.DisplayFormat);
    }
    case RowType::rkData:
      break;
  }
  const int row = StoreRow(index);
  if (role == Qt::BackgroundRole) {
    // A valid colour for the single row wins over ContentColor, which serves as the fallback.
    if (RowBackground) {
      const QColor color = RowBackground(row);
      if (color.isValid()) return color;
    }
    return ContentColor.isValid() ? QVariant(ContentColor) : QVariant();
  }
  return cellData(store_, row, FieldOfColumn(index.column()), column, role);
}

Qt::ItemFlags MemoryModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Group rows and footers are enabled but cannot be selected or edited.
  if (RowKind(index) != RowType::rkData) return Qt::ItemIsEnabled;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  const Column& column = *view_->Columns()[static_cast<size_t>(index.column())];
  const int field = FieldOfColumn(index.column());
  if (!Editable || column.ReadOnly || field < 0) return flags;
  // Checked before the numeric test, so a check-box column on a number field is toggled and does
  // not open a text editor.
  if (column.CheckBoxKind != CheckBoxKind::ckNone) return flags | Qt::ItemIsUserCheckable;
  if (store_.IsNumeric(field)) return flags | Qt::ItemIsEditable;
  return flags;
}

// Accepts only what flags() allows for the cell: a check state in check-box columns, a number in
// other numeric columns. An invalid index, group row or footer has store row -1 and is refused
// before its column is looked up.
bool MemoryModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const Qt::ItemFlags itemFlags = flags(index);
  const int row = StoreRow(index);
  const int field = FieldOfColumn(index.column());
  if (row < 0 || field < 0) return false;
  const Column& column = *view_->Columns()[static_cast<size_t>(index.column())];
  QVariant stored;
  if (role == Qt::CheckStateRole && (itemFlags & Qt::ItemIsUserCheckable)) {
    stored = checkValue(column, value.toInt() == Qt::Checked);
  } else if (role == Qt::EditRole && (itemFlags & Qt::ItemIsEditable)) {
    // Clearing the cell stores null, not 0, so the summaries leave it out.
    if (value.isNull() ||
        (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())) {
      stored = QVariant();
    } else {
      bool ok = false;
      // Qt's own conversion comes first; a text it cannot read is tried in the program's locale,
      // so "1,5" is taken as 1.5 where the comma is the decimal sign.
      double number = value.toDouble(&ok);
      if (!ok && value.typeId() == QMetaType::QString)
        number = qdl::formatSettings().Locale.toDouble(value.toString().trimmed(), &ok);
      if (!ok) return false;  // a text that is no number leaves the value as it was
      // Keeps the kind of the old value where the number allows it. An old int 3 becomes int 5
      // when 5 is entered but double 2.5 when 2.5 is; an old double stays double even for 5, and
      // an empty cell takes 5 as a 64-bit integer.
      const QVariant old = store_.Value(row, field);
      stored = old.typeId() == QMetaType::Double || number != static_cast<qint64>(number)
                   ? QVariant(number)
                   : QVariant(static_cast<qlonglong>(number));
      if (old.typeId() == QMetaType::Int && number == static_cast<int>(number))
        stored = static_cast<int>(number);
    }
  } else {
    return false;
  }
  store_.SetValue(row, field, stored);
  // The new value may hide the row or move it to another group, so the model is rebuilt. The reset
  // makes `index` stale, and Rebuild has sent SummariesChanged itself, hence the early return.
  if (IsFilteredOrGrouped(&column)) {
    Rebuild();
    return true;
  }
  // Comes before the signals, so that a view repainting on dataChanged reads the new sums.
  ComputeSummaries();
  emit dataChanged(index, index, {role, Qt::DisplayRole, Qt::EditRole});
  // group rows and footers of every level may show the new sums
  if (!view_->GroupItems().empty()) {
    // For each node the last row below it is reported, which in a group is the footer when footers
    // are on. The root is addressed by an invalid index, any other node by the same index that
    // parent() would build for its rows.
    for (size_t id = 0; id < nodes_.size(); ++id) {
      const Node& node = nodes_[id];
      const int rows =
          rowCount(id == 0 ? QModelIndex()
                           : createIndex(node.rowInParent, 0, static_cast<quintptr>(node.parent)));
      // Without rows there is no last row to report.
      if (rows == 0) continue;
      const QModelIndex parentIndex =
          id == 0 ? QModelIndex()
                  : createIndex(node.rowInParent, 0, static_cast<quintptr>(node.parent));
      emit dataChanged(this->index(rows - 1, 0, parentIndex),
                       this->index(rows - 1, columnCount() - 1, parentIndex));
    }
  }
  emit SummariesChanged();
  return true;
}

// The section is checked first because the lookup in the view's columns is not; anything but a
// horizontal caption is left to Qt's default.
QVariant MemoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= columnCount())
    return QAbstractItemModel::headerData(section, orientation, role);
  return view_->Columns()[static_cast<size_t>(section)]->Caption;
}

}  // namespace grid
