/*
 * Shows detail tables beneath the rows of a tree by setting a proxy over the in-memory master
 * model. Expanding a master leads to DetailWidget, which builds tabs with one table per level,
 * sets them on the detail row and keeps them in widgets_ under the master's store row; collapsing
 * drops them. After everything is expanded at once, tables are built only as they come into sight,
 * through a call posted from the viewport's paint. Detail row heights are computed from stored
 * rows and column widths, so a row's size does not depend on its table having been built.
 */
#include "platform/grid/GridDetailHost.h"

#include "base/PostedCall.h"
#include "platform/grid/GridCells_p.h"
#include "platform/grid/GridColumnFit.h"
#include "platform/grid/GridDetailRowsModel_p.h"
#include "platform/grid/GridFormat.h"
#include "platform/grid/GridTableView.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace grid {

DetailHost::DetailHost(QTreeView* tree, MemoryModel* master, const ViewState* masterState,
                       QObject* parent)
    : QObject(parent),
      tree_(tree),
      masterState_(masterState),
      proxy_(new DetailProxyModel(master, this)) {
  proxy_->DetailSizeHint = [this](int masterStoreRow) { return DetailSize(masterStoreRow); };
  // setModel gives the tree a new selection model without deleting the old one, so the old one is
  // fetched first and deleted afterwards.
  QItemSelectionModel* oldSelection = tree_->selectionModel();
  tree_->setModel(proxy_);
  delete oldSelection;
  tree_->setUniformRowHeights(false);  // detail rows are taller than master rows
  viewport_ = tree_->viewport();
  tree_->viewport()->installEventFilter(this);
  connect(tree_, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    const int masterRow = proxy_->MasterStoreRow(index);
    // While ExpandAll runs no table is built here, or every master would get one at once. Indexes
    // without a master row and the detail rows themselves have no table of their own.
    if (!expandingAll_ && masterRow >= 0 && !proxy_->IsDetailRow(index)) DetailWidget(masterRow);
  });
  connect(tree_, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
    const int masterRow = proxy_->MasterStoreRow(index);
    if (masterRow >= 0 && !proxy_->IsDetailRow(index)) DropDetailWidget(masterRow);
  });
  // the view drops its index widgets on a reset itself
  connect(proxy_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { widgets_.clear(); });
  connect(proxy_, &QAbstractItemModel::modelReset, this, &DetailHost::ExpandGroups);
}

DetailHost::~DetailHost() {
  // a tree that stays keeps no table of levels about to go, nor a size hint calling back here
  proxy_->DetailSizeHint = nullptr;
  if (tree_) {
    for (auto& [row, widget] : widgets_) {
      if (!widget) continue;
      const QModelIndex detail = proxy_->DetailIndex(row);
      if (detail.isValid()) tree_->setIndexWidget(detail, nullptr);
      // setIndexWidget only schedules the old widget for deletion. It is deleted at once here
      // because its tables refer to levels that are children of this host and go with it.
      delete widget.data();
    }
  }
  widgets_.clear();
  ReleaseTree();
}

void DetailHost::ReleaseTree() {
  // viewport_ doubles as the mark that the host is still attached: a second call does nothing, and
  // BuildVisibleDetailWidgets stops once it is null.
  if (!viewport_) return;
  if (tree_) {
    tree_->viewport()->removeEventFilter(this);
    disconnect(tree_, nullptr, this, nullptr);
  }
  viewport_ = nullptr;  // tables come no more
}

DetailLevel* DetailHost::AddLevel(const QString& name, const QString& caption) {
  auto* level = new DetailLevel(name, caption, this);
  // The path is worked out at each request, so it follows the master's. The last part is replaced
  // by the level's name: "Form.Grid" with the level "Courses" gives "Form.Courses". A master path
  // without a dot gives an empty one.
  level->State().SetPathProvider([this, name] {
    const QString masterPath = masterState_->ViewPath();
    const qsizetype dot = masterPath.lastIndexOf(u'.');
    return dot < 0 ? QString() : masterPath.left(dot + 1) + name;
  });
  connect(level, &DetailLevel::RowsChanged, proxy_, &DetailProxyModel::Refresh);
  proxy_->AddLevel(level);
  return level;
}

DetailLevel* DetailHost::LevelByName(const QString& name) const {
  for (DetailLevel* level : Levels())
    if (level->objectName().compare(name, Qt::CaseInsensitive) == 0) return level;
  return nullptr;
}

bool DetailHost::ExpandMaster(int masterStoreRow) {
  const QModelIndex detail = proxy_->DetailIndex(masterStoreRow);
  if (!detail.isValid()) return false;
  // Starts at the master and goes up through the groups above it, as an expanded master within a
  // closed group would stay out of sight. DetailWidget then returns the table the expansion built,
  // or builds it.
  for (QModelIndex at = detail.parent(); at.isValid(); at = at.parent()) tree_->expand(at);
  return DetailWidget(masterStoreRow) != nullptr;
}

void DetailHost::CollapseMaster(int masterStoreRow) {
  const QModelIndex master = proxy_->MasterIndex(masterStoreRow);
  if (master.isValid()) tree_->collapse(master);
}

bool DetailHost::IsExpanded(int masterStoreRow) const {
  const QModelIndex detail = proxy_->DetailIndex(masterStoreRow);
  return detail.isValid() && tree_->isExpanded(detail.parent());
}

void DetailHost::ExpandAll() {
  if (proxy_->Resetting()) return;  // the rows come again with the reset
  expandingAll_ = true;             // the tables come as they come into sight
  tree_->expandAll();
  expandingAll_ = false;
  // Tables already in sight are built now instead of after the next paint.
  BuildVisibleDetailWidgets();
}

void DetailHost::CollapseAll() {
  // The tables are released and forgotten before the tree collapses, so the collapse handler finds
  // nothing left to drop.
  for (auto& [row, widget] : widgets_)
    if (widget) tree_->setIndexWidget(proxy_->DetailIndex(row), nullptr);
  widgets_.clear();
  tree_->collapseAll();
}

// Runs after each reset of the proxy, because the tree then forgets both its expanded and its
// spanned rows.
void DetailHost::ExpandGroups() {
  for (const QModelIndex& group : proxy_->GroupIndexes()) {
    tree_->setFirstColumnSpanned(group.row(), group.parent(), true);  // value and count whole
    tree_->expand(group);
  }
}

int DetailHost::BuiltDetailWidgets() const {
  return static_cast<int>(std::count_if(widgets_.begin(), widgets_.end(),
                                        [](const auto& entry) { return !entry.second.isNull(); }));
}

QTabWidget* DetailHost::DetailWidget(int masterStoreRow) {
  const auto at = widgets_.find(masterStoreRow);
  // An entry whose widget has been deleted meanwhile counts as none, and the table is built again.
  if (at != widgets_.end() && at->second) return at->second;
  if (!IsExpanded(masterStoreRow)) return nullptr;
  QTabWidget* widget = BuildDetailWidget(masterStoreRow);
  const QModelIndex detail = proxy_->DetailIndex(masterStoreRow);
  // The detail row is the master's first child, hence row 0. Spanning it gives the tables the
  // whole width instead of the first column's.
  tree_->setFirstColumnSpanned(0, detail.parent(), true);
  tree_->setIndexWidget(detail, widget);
  widgets_[masterStoreRow] = widget;
  return widget;
}

void DetailHost::DropDetailWidget(int masterStoreRow) {
  const auto at = widgets_.find(masterStoreRow);
  if (at == widgets_.end()) return;
  const QModelIndex detail = proxy_->DetailIndex(masterStoreRow);
  if (at->second && detail.isValid()) {
    tree_->setIndexWidget(detail, nullptr);  // deletes the widget
    tree_->setFirstColumnSpanned(0, detail.parent(), false);
  }
  // The entry goes even if the detail row no longer exists, so a later expansion starts anew.
  widgets_.erase(at);
}

QTabWidget* DetailHost::BuildDetailWidget(int masterStoreRow) {
  auto* tabs = new QTabWidget;
  tabs->setObjectName(QStringLiteral("DetailTabs"));
  tabs->setTabBarAutoHide(true);  // a single level needs no tab
  tabs->setDocumentMode(true);
  // The levels' names whole ("Kur…" otherwise); too many for the row's width scroll.
  tabs->setElideMode(Qt::ElideNone);
  tabs->setUsesScrollButtons(true);
  for (DetailLevel* level : Levels())
    tabs->addTab(BuildLevelPage(level, masterStoreRow), level->Caption);
  return tabs;
}

QWidget* DetailHost::BuildLevelPage(DetailLevel* level, int masterStoreRow) {
  auto* page = new QWidget;
  auto* table = new TableView(page);
  table->setObjectName(level->objectName());
  auto* model =
      new DetailRowsModel(level, level->RowsOf(proxy_->MasterKey(level, masterStoreRow)), table);
  table->setModel(model);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);  // check boxes need none
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(RowHeight());
  if (level->AutoRowHeight) {
    table->setWordWrap(true);
    table->verticalHeader()->setMinimumSectionSize(RowHeight());
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  }
  QHeaderView* header = table->horizontalHeader();
  const auto& columns = level->State().Columns();
  const auto order = level->State().DisplayOrder();
  for (size_t visual = 0; visual < order.size(); ++visual) {
    const int logical = static_cast<int>(std::find(columns.begin(), columns.end(), order[visual]) -
                                         columns.begin());
    // Filling the places from left to right leaves those already set alone. The visual index is
    // looked up each time because every move shifts others: for A, B, C to be shown as C, A, B,
    // the first move already brings A and B to places 1 and 2.
    header->moveSection(header->visualIndex(logical), static_cast<int>(visual));
  }
  QStringList footer;
  for (size_t logical = 0; logical < columns.size(); ++logical) {
    const Column* column = columns[logical];
    header->setSectionHidden(static_cast<int>(logical), !column->Visible);
    header->resizeSection(static_cast<int>(logical),
                          column->Visible
                              ? FittedWidth(*table, static_cast<int>(logical), column->Width)
                              : column->Width);
    if (column->Visible && column->SummaryKind != SummaryKind::skNone)
      footer << column->Caption + u' ' +
                    formatSummary(column->SummaryKind, model->Summary(column),
                                  column->DisplayFormat);
  }
  // Connected only after the widths above are set, so fitting a column does not overwrite its
  // Width. A later resize does, and since the level is shared, tables built afterwards for other
  // masters start at least that wide.
  connect(header, &QHeaderView::sectionResized, level, [level](int logical, int, int size) {
    const auto& levelColumns = level->State().Columns();
    if (logical < static_cast<int>(levelColumns.size()))
      levelColumns[static_cast<size_t>(logical)]->Width = size;
  });
  // This must be connected after the handler above: slots run in the order of connection, and the
  // new height is computed from the Width that handler has just stored.
  if (level->AutoRowHeight)  // wrapped texts take other heights: the detail row follows them
    connect(header, &QHeaderView::sectionResized, this, [this, masterStoreRow] {
      const QModelIndex detail = proxy_->DetailIndex(masterStoreRow);
      if (detail.isValid()) emit proxy_->dataChanged(detail, detail, {Qt::SizeHintRole});
    });
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(table);
  if (!footer.isEmpty()) {
    auto* summary = new QLabel(footer.join(QStringLiteral("   ")), page);
    summary->setObjectName(level->objectName() + QStringLiteral("Footer"));
    layout->addWidget(summary);
  }
  return page;
}

int DetailHost::FittedWidth(const QTableView& table, int logical, int width) {
  // The caption and the texts of the first rows whole ("Kur…" otherwise); a column set wider
  // stays so. Rows that wrap their texts wrap only what is wider than the limit: fitted to its
  // caption alone, a list of helpers took four lines beside a free third of the row.
  const QAbstractItemModel& model = *table.model();
  const int widest = widestCellText(table.fontMetrics(), model.rowCount(), [&](int row) {
    // A memo's lines each on a line of their own.
    const QStringList lines = model.index(row, logical).data().toString().split(u'\n');
    // Splitting an empty text still gives one empty line, so there is an element to point to.
    return *std::max_element(lines.begin(), lines.end(), [&](const QString& a, const QString& b) {
      return table.fontMetrics().horizontalAdvance(a) < table.fontMetrics().horizontalAdvance(b);
    });
  });
  // With a caption of 60 and a widest cell of 412, the limit of 320 applies: a width of 80 becomes
  // 320, while one of 350 stays.
  return std::max(width,
                  fittedColumnWidth(table.horizontalHeader()->sectionSizeHint(logical), widest));
}

// Used both for the tables' rows and for the room computed for them; the two must agree or the
// detail row would not fit its table.
int DetailHost::RowHeight() const { return tree_->fontMetrics().height() + 6; }

QSize DetailHost::DetailSize(int masterStoreRow) const {
  const int line = RowHeight();
  int rowsHeight = line;  // an empty table still shows one row
  bool footer = false;
  for (const DetailLevel* level : Levels()) {
    // Levels lie behind one another as tabs, so the tallest one decides the height and they are
    // not added up.
    rowsHeight =
        std::max(rowsHeight,
                 LevelRowsHeight(level, level->RowsOf(proxy_->MasterKey(level, masterStoreRow))));
    for (const Column* column : level->State().Columns())
      footer = footer || (column->Visible && column->SummaryKind != SummaryKind::skNone);
  }
  // With a line of 20 and 100 for the rows this gives 128; tabs for several levels add 26, making
  // 154, and a footer adds 20, making 174.
  int height = line + 2 + rowsHeight + 6;  // header, rows, frame
  if (Levels().size() > 1) height += line + 6;
  if (footer) height += line;
  return QSize(0, height);
}

int DetailHost::LevelRowsHeight(const DetailLevel* level, const std::vector<int>& storeRows) const {
  // Rows beyond the maximum add no height; the table scrolls to them.
  const size_t shown = std::min<size_t>(storeRows.size(), MaxVisibleDetailRows);
  if (!level->AutoRowHeight) return static_cast<int>(shown) * RowHeight();
  int height = 0;
  for (size_t row = 0; row < shown; ++row) height += ContentRowHeight(level, storeRows[row]);
  return height;
}

int DetailHost::ContentRowHeight(const DetailLevel* level, int storeRow) const {
  constexpr int kTextMargins = 8;  // the cell's padding on both sides
  const QFontMetrics metrics = tree_->fontMetrics();
  const RowStore& store = level->Store();
  int height = RowHeight();
  for (const Column* column : level->State().Columns()) {
    const int field = column->FieldName.isEmpty() ? -1 : store.FieldIndex(column->FieldName);
    if (!column->Visible || field < 0) continue;
    const QString text = cellData(store, storeRow, field, *column, Qt::DisplayRole).toString();
    if (text.isEmpty()) continue;
    // The rectangle is made far taller than any text needs, so only the width makes it wrap. A
    // column narrower than the margins still counts as 1 wide.
    const QRect bounds = metrics.boundingRect(
        QRect(0, 0, std::max(1, column->Width - kTextMargins), 1 << 20), Qt::TextWordWrap, text);
    height = std::max(height, bounds.height() + 6);
  }
  return height;
}

bool DetailHost::eventFilter(QObject* watched, QEvent* event) {
  // Tables of expanded masters are built once they come into sight, after the paint.
  if (watched == viewport_ && event->type() == QEvent::Paint && !buildPending_) {
    buildPending_ = true;
    qdl::postCall(this, [this] {
      buildPending_ = false;
      BuildVisibleDetailWidgets();
    });
  }
  return QObject::eventFilter(watched, event);
}

void DetailHost::BuildVisibleDetailWidgets() {
  QTreeView* const tree = tree_.data();
  if (!viewport_ || !tree || !tree->isVisible() || proxy_->Resetting()) return;
  const int bottom = tree->viewport()->height();
  // Walks down from the topmost row in sight and stops below the viewport's edge, so the work
  // depends on what is shown and not on the number of masters.
  for (QModelIndex at = tree->indexAt(QPoint(0, 0)); at.isValid(); at = tree->indexBelow(at)) {
    if (tree->visualRect(at).top() > bottom) break;
    if (proxy_->IsDetailRow(at)) DetailWidget(proxy_->MasterStoreRow(at));
  }
}

}  // namespace grid
