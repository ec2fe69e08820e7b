/*
 * Builds a grid widget from a table and a tree stacked on each other, with a band strip, a footer
 * and a filter bar around them, all driven by one ViewState. Header actions by the user are
 * written into the state, and ApplyColumns pushes the state's order, visibility, widths and sort
 * mark back to both headers; applying_ marks that push so that it is not taken for user input.
 * UseGridMode or UseMemoryMode supplies the model, and ShowGrouped decides which of the two views
 * is in front. Fitting of column widths is posted, runs once the rows have arrived, and afterwards
 * only widens.
 */
#include "platform/grid/GridView.h"

#include "base/PostedCall.h"
#include "platform/grid/GridBandHeader.h"
#include "platform/grid/GridColumnFit.h"
#include "platform/grid/GridCustomFilterDialog.h"
#include "platform/grid/GridCustomizationDialog.h"
#include "platform/grid/GridDetailHost.h"
#include "platform/grid/GridFetch.h"
#include "platform/grid/GridFilterDropDown.h"
#include "platform/grid/GridFilterHeader.h"
#include "platform/grid/GridFooterRow.h"
#include "platform/grid/GridFormat.h"
#include "platform/grid/GridGroupByBox.h"
#include "platform/grid/GridTableView.h"
#include "platform/grid/GridTexts_p.h"
#include "platform/grid/GridTreeView.h"

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace grid {

namespace {
// The floor for a fitted column's width, so that a column with a tiny caption and no text can
// still be grabbed and read.
constexpr int kMinimumFittedWidth = 24;
// Fitting is off until this dynamic property is set to true on the view; event() watches for the
// change.
const char* const kFitProperty = "FitColumnsToContent";
}  // namespace

View::View(const QString& name, QWidget* parent)
    : QWidget(parent),
      filterBar_(new QLabel(this)),
      stack_(new QStackedWidget(this)),
      table_(new TableView(this)),
      tree_(new TreeView(this)),
      footer_(new FooterRow(state_, this)) {
  setObjectName(name);
  state_.setObjectName(name);
  // The path is worked out on each request, since the window around the view and its name can
  // still change after construction.
  state_.SetPathProvider([this] { return ViewPath(); });
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(table_), static_cast<QAbstractItemView*>(tree_)}) {
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    connect(view, &QAbstractItemView::doubleClicked, this, &View::DoubleClicked);
  }
  // This replaces the header objects of both views, so it has to run before the header settings
  // and connections below, which would otherwise be made on the old ones.
  InstallFilterHeaders();
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  table_->horizontalHeader()->setSectionsMovable(true);
  tree_->header()->setSectionsMovable(true);
  tree_->setUniformRowHeights(true);
  for (QHeaderView* header : {table_->horizontalHeader(), tree_->header()}) {
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, &View::HeaderClicked);
    // Only a resize from outside the view's own code counts as the operator's. Without the
    // applying_ test, each fitted width would be marked wsOperator and the column would be left
    // out of every later fit.
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
      if (applying_ || logical >= static_cast<int>(state_.Columns().size())) return;
      Column* column = state_.Columns()[static_cast<size_t>(logical)];
      column->Width = size;
      column->WidthSource = WidthSource::wsOperator;  // kept from now on, never fitted again
    });
    // The whole visual order is read back instead of the single move: a header showing logical
    // sections 2, 0, 1 gives the state its columns 2, 0, 1 in that sequence. Moves made by
    // ApplyColumns are ignored, as they would report half-finished orders.
    connect(header, &QHeaderView::sectionMoved, this, [this, header] {
      if (applying_) return;
      std::vector<Column*> order;
      for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < static_cast<int>(state_.Columns().size()))
          order.push_back(state_.Columns()[static_cast<size_t>(logical)]);
      }
      state_.ApplyDisplayOrder(order);
    });
  }
  stack_->addWidget(table_);
  stack_->addWidget(tree_);
  filterBar_->hide();
  footer_->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(stack_);
  layout->addWidget(footer_);
  layout->addWidget(filterBar_);
  connect(&state_, &ViewState::Changed, this, &View::ApplyColumns);
  // Group rows come from the memory model alone, so without it the table stays in front whatever
  // the state lists as grouped.
  connect(&state_, &ViewState::GroupingChanged, this,
          [this] { ShowGrouped(memoryModel_ && !state_.GroupItems().empty()); });
  // Comes last because it inserts into the layout made above and attaches the band strip and
  // footer to the header now in front.
  SetUpHeaderStrips();
}

// The box and the header menus are made on the first request to show them; hiding before that does
// nothing. Later calls only switch visibility, and ShowHeaderMenu tests it, so a hidden box also
// silences the menu. Position 0 puts the box above the band strip.
void View::SetGroupByBoxVisible(bool visible) {
  if (!groupBox_ && visible) {
    groupBox_ = new GroupByBox(state_, this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, groupBox_);
    for (QHeaderView* header : {table_->horizontalHeader(), tree_->header()}) {
      header->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(header, &QHeaderView::customContextMenuRequested, this,
              [this, header](const QPoint& at) { ShowHeaderMenu(header, at); });
    }
  }
  if (groupBox_) groupBox_->setVisible(visible);
}

void View::ShowHeaderMenu(QHeaderView* header, const QPoint& at) {
  const int logical = header->logicalIndexAt(at);
  // logicalIndexAt gives -1 beside the last section, so the range test also covers clicks on the
  // empty part of the header.
  if (!groupBox_ || !groupBox_->isVisible() || !memoryModel_ || logical < 0 ||
      logical >= static_cast<int>(state_.Columns().size()))
    return;
  Column* column = state_.Columns()[static_cast<size_t>(logical)];
  const auto& grouped = state_.GroupItems();
  const bool isGrouped = std::find(grouped.begin(), grouped.end(), column) != grouped.end();
  QMenu menu(this);
  QAction* action =
      menu.addAction(isGrouped ? texts::removeFromGrouping() : texts::groupByThisField());
  // A dismissed menu returns null, which differs from the action and ends here too.
  if (menu.exec(header->viewport()->mapToGlobal(at)) != action) return;
  if (isGrouped)
    RemoveFromGrouping(column);
  else
    GroupBy(column);
}

// Appends the column as the innermost group level. A null column or one already grouped leaves the
// state untouched, so a column cannot be added twice.
void View::GroupBy(Column* column) {
  std::vector<Column*> items = state_.GroupItems();
  if (!column || std::find(items.begin(), items.end(), column) != items.end()) return;
  items.push_back(column);
  state_.SetGroupItems(std::move(items));
}

void View::RemoveFromGrouping(Column* column) {
  std::vector<Column*> items = state_.GroupItems();
  // A column that is not grouped removes nothing, and the same list goes back to the state.
  items.erase(std::remove(items.begin(), items.end(), column), items.end());
  state_.SetGroupItems(std::move(items));
}

View::~View() {
  // The header strips and the detail host watch the views through event filters: they let go
  // first. Then the views go, while the state, models and host they report to are still whole.
  bandHeader_->Follow(nullptr);
  footer_->Follow(nullptr);
  if (detailHost_) detailHost_->ReleaseTree();
  // Left to QWidget's destructor, the stack would be deleted only after this class's members,
  // state_ among them, were already destroyed.
  delete stack_;
}

// Joins the window's name and the view's own: a FormClassName of "OrderForm" and a view called
// "Lines" give "OrderForm.Lines". The property wins over the window's object name. The path is
// empty when either name is missing or the view is itself the window.
QString View::ViewPath() const {
  const QWidget* top = window();
  QString form = top->property("FormClassName").toString();
  if (form.isEmpty()) form = top->objectName();
  if (form.isEmpty() || objectName().isEmpty() || top == this) return {};
  return form + u'.' + objectName();
}

// Creates the model on the first call and returns the same one afterwards. The mode flag is set
// before the table receives the model, and the tree gets none, so its header is passed over
// wherever section counts are compared.
QueryModel* View::UseGridMode() {
  if (!queryModel_) {
    queryModel_ = new grid::QueryModel(&state_, this);
    // Told once the call that met it is over, not from inside a paint or a scroll.
    connect(queryModel_, &QueryModel::FetchFailed, this,
            [this](const QString& message) { tellFetchFailure(this, message); });
    state_.GridMode = true;
    table_->setModel(queryModel_);
    FitColumnsWhenRowsCome(queryModel_);
    // Has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    ConnectSelection(table_);
    ShowGrouped(false);
    ApplyColumns();
  }
  return queryModel_;
}

// Sets up one model shared by table and tree, so switching between them shows the same rows. Later
// calls return the existing model without connecting anything again.
MemoryModel* View::UseMemoryMode() {
  if (!memoryModel_) {
    memoryModel_ = new grid::MemoryModel(&state_, this);
    state_.GridMode = false;
    FitColumnsWhenRowsCome(memoryModel_);
    table_->setModel(memoryModel_);
    tree_->setModel(memoryModel_);
    ConnectSelection(table_);
    ConnectSelection(tree_);
    // Connected after tree_->setModel, so the tree handles the reset first. That reset drops its
    // spans and expanded rows, which are then put back here for grouped rows.
    connect(memoryModel_, &QAbstractItemModel::modelReset, this, [this] {
      UpdateFilterBar();
      if (!state_.GroupItems().empty()) {
        SpanGroupRows();
        ExpandAll();
      }
    });
    connect(memoryModel_, &grid::MemoryModel::SummariesChanged, this, &View::UpdateFooter);
    connect(memoryModel_, &grid::MemoryModel::RowUpdated, this, [this](int storeRow) {
      const QModelIndex shown = memoryModel_->IndexOfStoreRow(storeRow);
      // Until a fit has seen rows, a full one is scheduled. After that only a top-level row can
      // widen its columns, because WidenColumnsFor addresses rows by number under the root; a row
      // inside a group is skipped.
      if (!rowsFitted_)
        ScheduleFit();
      else if (shown.isValid() && !shown.parent().isValid())
        WidenColumnsFor(memoryModel_, shown.row(), shown.row());
    });
    ShowGrouped(!state_.GroupItems().empty());
    ApplyColumns();
  }
  return memoryModel_;
}

void View::ConnectSelection(QAbstractItemView* view) {
  // The connection belongs to the view's present selection model, so this must be called again
  // whenever the view is given another.
  connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &View::SelectionChanged);
}

QAbstractItemView* View::ActiveView() const {
  return stack_->currentWidget() == tree_ ? static_cast<QAbstractItemView*>(tree_) : table_;
}

void View::ShowGrouped(bool grouped) {
  // master rows with detail levels need the tree's expanders even when not grouped
  stack_->setCurrentWidget(grouped || detailHost_ ? static_cast<QWidget*>(tree_) : table_);
  // With a detail host the tree shows the host's rows, so expanding goes through the host and the
  // spanning of group rows is left out.
  if (grouped && detailHost_) {
    detailHost_->ExpandGroups();
  } else if (grouped) {
    SpanGroupRows();
    ExpandAll();
  }
}

void View::SpanGroupRows() {
  // A group row's caption, value and count run across the row: the first column alone (often a
  // narrow number) would cut them to a few letters.
  if (detailHost_ || !memoryModel_ || tree_->model() != memoryModel_) return;
  // The open parents are kept in a list instead of recursing. Only group rows are spanned and
  // descended into: 3 outer groups with 4 inner ones each give 3 + 12 = 15 spanned rows.
  std::vector<QModelIndex> parents{QModelIndex()};
  while (!parents.empty()) {
    const QModelIndex parent = parents.back();
    parents.pop_back();
    for (int row = 0; row < memoryModel_->rowCount(parent); ++row) {
      const QModelIndex index = memoryModel_->index(row, 0, parent);
      if (memoryModel_->RowKind(index) != MemoryModel::RowType::rkGroup) continue;
      tree_->setFirstColumnSpanned(row, parent, true);
      parents.push_back(index);
    }
  }
}

// The first level turns the view to memory mode, since the host is built on the memory model, and
// brings the tree to the front for good, as ShowGrouped looks at detailHost_. Further levels are
// only added to the existing host.
DetailLevel* View::AddDetailLevel(const QString& name, const QString& caption) {
  if (!detailHost_) {
    UseMemoryMode();
    detailHost_ = new DetailHost(tree_, memoryModel_, &state_, this);
    ConnectSelection(tree_);  // the tree has a new selection model
    ShowGrouped(!state_.GroupItems().empty());
  }
  return detailHost_->AddLevel(name, caption);
}

void View::ApplyColumns() {
  // Moving and resizing sections emits the same signals as the user's mouse; the flag keeps the
  // handlers from the constructor from writing them into the state.
  applying_ = true;
  const auto& columns = state_.Columns();
  const auto order = state_.DisplayOrder();
  for (QHeaderView* header : {table_->horizontalHeader(), tree_->header()}) {
    // A header whose view has no model, or one with a different set of columns, cannot be matched
    // section by section and is left alone.
    if (header->count() != static_cast<int>(columns.size())) continue;
    // Places are filled from the left, so a later move never disturbs an earlier one. From A, B, C
    // to C, A, B: moving C to place 0 gives C, A, B at once, and the next two moves change
    // nothing.
    for (size_t visual = 0; visual < order.size(); ++visual) {
      const int logical = static_cast<int>(
          std::find(columns.begin(), columns.end(), order[visual]) - columns.begin());
      header->moveSection(header->visualIndex(logical), static_cast<int>(visual));
    }
    for (size_t logical = 0; logical < columns.size(); ++logical) {
      const Column* column = columns[logical];
      header->setSectionHidden(static_cast<int>(logical), !column->Visible);
      // Under AutoWidth the stored widths are not applied; the last section stretches instead.
      if (!state_.AutoWidth) header->resizeSection(static_cast<int>(logical), column->Width);
    }
    header->setStretchLastSection(state_.AutoWidth);
    FitColumns(header);
    const auto& sort = state_.SortItems();
    header->setSortIndicatorShown(!sort.empty());
    if (!sort.empty()) {
      // The header shows a single mark, so with several sort columns it stands on the first,
      // leading one.
      const int logical = static_cast<int>(
          std::find(columns.begin(), columns.end(), sort.front().Column) - columns.begin());
      header->setSortIndicator(logical,
                               sort.front().Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
  }
  // Needs the final order and visibility, since either can change which section is leftmost.
  tree_->FollowFirstShownColumn();
  applying_ = false;
  UpdateFooter();
}

// Setting the property to false arrives here as well; ScheduleFit then reads the new value and
// returns, leaving the widths as they are.
bool View::event(QEvent* event) {
  // Told to fit after its columns and rows were set up: it fits what it has, captions at least.
  if (event->type() == QEvent::DynamicPropertyChange &&
      static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kFitProperty)
    ScheduleFit();
  return QWidget::event(event);
}

void View::FitColumnsWhenRowsCome(QAbstractItemModel* model) {
  // Once per filling: a list's columns do not change their width while the user scrolls on.
  connect(model, &QAbstractItemModel::modelReset, this, [this, model] {
    // A saved row shown again is no new filling: the columns keep their widths (RowUpdated).
    const auto* memory = qobject_cast<const grid::MemoryModel*>(model);
    const auto* query = qobject_cast<const grid::QueryModel*>(model);
    if ((memory && memory->UpdatingRow()) || (query && query->UpdatingRow())) return;
    // From here on inserted rows ask for a full fit again, until a posted fit finds at least one
    // row.
    rowsFitted_ = false;
    ScheduleFit();
  });
  connect(model, &QAbstractItemModel::rowsInserted, this,
          [this, model](const QModelIndex& parent, int first, int last) {
            if (!rowsFitted_) {
              ScheduleFit();
            } else if (model == memoryModel_ && !parent.isValid()) {
              WidenColumnsFor(model, first, last);
            }
          });
  // A row saved and shown again, or added by the program after the first filling, widens its
  // columns where its text is longer ("PFERDESPORT" cut to "PFERD…" otherwise); rows fetched
  // while scrolling change nothing.
  connect(model, &QAbstractItemModel::dataChanged, this,
          [this, model](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            if (rowsFitted_ && topLeft.isValid() && !topLeft.parent().isValid())
              WidenColumnsFor(model, topLeft.row(), bottomRight.row());
          });
}

// Grows columns for top-level rows first to last and never narrows one. It leaves everything alone
// when fitting is off, under AutoWidth, or when the model's columns do not match the state's.
void View::WidenColumnsFor(const QAbstractItemModel* model, int first, int last) {
  const auto& columns = state_.Columns();
  if (!property(kFitProperty).toBool() || state_.AutoWidth ||
      model->columnCount() != static_cast<int>(columns.size()))
    return;
  // At most kFittedRows rows are measured, counted from first, and none beyond the end of the
  // model, so a large insert stays cheap.
  last = std::min({last, first + kFittedRows - 1, model->rowCount() - 1});
  const QAbstractItemView* view = ActiveView();
  const QFontMetrics metrics = view ? view->fontMetrics() : fontMetrics();
  // The previous value is put back at the end instead of false, so a call made while the flag is
  // already set does not clear it for its caller.
  const bool wasApplying = applying_;
  applying_ = true;
  for (size_t logical = 0; logical < columns.size(); ++logical) {
    Column* column = columns[logical];
    // Widths set by the operator, or from any source other than the content, are kept.
    if (column->WidthSource != WidthSource::wsContent || !column->Visible) continue;
    const int section = static_cast<int>(logical);
    // The present width takes the caption's place in the calculation. For a column at 80, a result
    // of 95 is taken over, while 70 changes nothing.
    const int width = fittedColumnWidth(
        column->Width, widestCellText(metrics, last - first + 1, [&](int row) {
          return model->index(first + row, section).data(Qt::DisplayRole).toString();
        }));
    if (width <= column->Width) continue;
    // Stored by hand, because the resize handler ignores the signals while applying_ is set.
    column->Width = width;
    for (QHeaderView* header : {table_->horizontalHeader(), tree_->header()})
      if (header->count() == static_cast<int>(columns.size()))
        header->resizeSection(section, width);
  }
  applying_ = wasApplying;
}

void View::ScheduleFit() {
  // Several requests before the posted call runs end in one fit; the flag is cleared when that
  // call starts, so requests made after it count again.
  if (fitScheduled_ || !property(kFitProperty).toBool()) return;
  fitScheduled_ = true;
  // After the view has taken the rows in.
  qdl::postCall(this, [this] {
    fitScheduled_ = false;
    const QAbstractItemModel* model = ActiveView()->model();
    // An empty model is fitted to its captions but not counted as filled, so the first rows to
    // come still trigger a full fit.
    if (model && model->rowCount() > 0) rowsFitted_ = true;
    applying_ = true;
    // Both headers write to the same Column::Width. The tree comes last, so where its sections
    // match the columns, its measurement is the one kept.
    for (QHeaderView* header : {table_->horizontalHeader(), tree_->header()}) FitColumns(header);
    applying_ = false;
  });
}

// The rows a first look shows, as measured for the widths: the data rows and group footers
// inside the groups (a group's caption spans its row and needs no column of its own).
std::vector<QModelIndex> View::FittedRows(const QAbstractItemModel* model) const {
  // Stays empty without a model, in which case the fit falls back on the captions.
  std::vector<QModelIndex> rows;
  if (!model) return rows;
  const auto* memory = model == memoryModel_ ? memoryModel_ : nullptr;
  std::vector<QModelIndex> parents{QModelIndex()};
  // Parents are taken from the front and new groups added at the back, so one level is finished
  // before the next begins. With outer groups A and B, the children of A are looked at before
  // those of B, until kFittedRows rows are found.
  while (!parents.empty() && static_cast<int>(rows.size()) < kFittedRows) {
    const QModelIndex parent = parents.front();
    parents.erase(parents.begin());
    for (int row = 0; row < model->rowCount(parent) && static_cast<int>(rows.size()) < kFittedRows;
         ++row) {
      const QModelIndex index = model->index(row, 0, parent);
      if (memory && memory->RowKind(index) == MemoryModel::RowType::rkGroup)
        parents.push_back(index);
      else
        rows.push_back(index);
    }
  }
  return rows;
}

// Sets each visible content-sized column to the width of its caption, texts and total, then shares
// out the room left over. Columns sized otherwise are only added up. Nothing happens when fitting
// is off, under AutoWidth, or when the header's sections do not match the columns.
void View::FitColumns(QHeaderView* header) {
  const auto& columns = state_.Columns();
  if (!property(kFitProperty).toBool() || state_.AutoWidth ||
      header->count() != static_cast<int>(columns.size()))
    return;
  auto* view = qobject_cast<QAbstractItemView*>(header->parentWidget());
  const QAbstractItemModel* model = view ? view->model() : nullptr;
  const std::vector<QModelIndex> rows = FittedRows(model);
  const QFontMetrics metrics = view ? view->fontMetrics() : fontMetrics();
  const bool wasApplying = applying_;
  applying_ = true;
  // What the capped columns would need beyond the limit, by section.
  std::vector<std::pair<int, int>> wanting;
  // The width taken by all visible columns, fitted or not; what the viewport has beyond it is
  // shared out at the end.
  int used = 0;
  for (size_t logical = 0; logical < columns.size(); ++logical) {
    Column* column = columns[logical];
    if (!column->Visible) continue;
    const int section = static_cast<int>(logical);
    if (column->WidthSource != WidthSource::wsContent) {
      used += header->sectionSize(section);
      continue;
    }
    // The header's caption (with the sort mark's room) and the rows on screen, within a limit
    // that leaves room for the other columns.
    // The texts are measured straight from the model: asking the view for its size hints would
    // lay it out and make it fetch rows in the middle of someone else's reading.
    const int caption = header->sectionSizeHint(section);
    // The tree's column also holds the expanders and the indentation of the levels ("Huber …").
    const auto* tree = qobject_cast<const QTreeView*>(view);
    // A tree position of -1 means the section that is visually first; -1 as the result here means
    // the view is no tree, and no section gets extra room.
    const int treeColumn =
        tree ? (tree->treePosition() >= 0 ? tree->treePosition() : header->logicalIndex(0)) : -1;
    const int widest = widestCellText(
        metrics, static_cast<int>(rows.size()),
        [&](int row) {
          return rows[size_t(row)].siblingAtColumn(section).data(Qt::DisplayRole).toString();
        },
        [&](int row) {
          if (section != treeColumn) return 0;
          // One step for the root's expander and one per ancestor: a row inside two groups of a
          // decorated tree has depth 3, so an indentation of 20 adds 60 pixels.
          int depth = tree->rootIsDecorated() ? 1 : 0;
          for (QModelIndex parent = rows[size_t(row)].parent(); parent.isValid();
               parent = parent.parent())
            ++depth;
          return depth * tree->indentation();
        });
    // What the column would take without the limit. With a caption of 60, a widest text of 300 and
    // a limited width of 200, the column goes on the waiting list with 100.
    const int wanted = std::max(caption, widest);
    int width = std::max(kMinimumFittedWidth, fittedColumnWidth(caption, widest));
    // and the total under it, whole ("Summe: 1.234,50", not "Summ…")
    if (memoryModel_ && column->SummaryKind != SummaryKind::skNone)
      width = std::max(width, footer_->fontMetrics().horizontalAdvance(formatSummary(
                                  column->SummaryKind, memoryModel_->TotalSummary(column),
                                  column->DisplayFormat)) +
                                  kFittedCellPadding);
    if (wanted > width) wanting.emplace_back(section, wanted - width);
    column->Width = width;
    header->resizeSection(section, width);
    used += width;
  }
  // Room the view has to spare goes to the columns the limit cut ("Oberhofer Th…" beside an
  // empty half of the window).
  int spare = (view ? view->viewport()->width() : 0) - used;
  for (size_t i = 0; i < wanting.size() && spare > 0; ++i) {
    const auto [section, more] = wanting[i];
    // Each column gets at most an equal part of what is left, and what it does not need passes on.
    // With 100 spare and needs of 20, 90 and 50, the shares are 20, 40 and 40.
    const int share = std::min(more, spare / static_cast<int>(wanting.size() - i));
    // Integer division can give 0 while pixels remain: 2 spare pixels for 3 columns skip the first
    // and give the other two one each.
    if (share <= 0) continue;
    Column* column = columns[static_cast<size_t>(section)];
    column->Width += share;
    header->resizeSection(section, column->Width);
    spare -= share;
  }
  applying_ = wasApplying;
}

void View::HeaderClicked(int logicalIndex) {
  // A header can have sections without a column in the state; clicks on those do not sort.
  if (logicalIndex < 0 || logicalIndex >= static_cast<int>(state_.Columns().size())) return;
  SortByColumn(state_.Columns()[static_cast<size_t>(logicalIndex)],
               QApplication::keyboardModifiers() & Qt::ShiftModifier);
}

// With addToSorting a new column joins the end ascending, and one already listed changes direction
// in its place, so the order of precedence holds.
void View::SortByColumn(Column* column, bool addToSorting) {
  std::vector<SortItem> items = state_.SortItems();
  const auto at = std::find_if(items.begin(), items.end(),
                               [column](const SortItem& item) { return item.Column == column; });
  if (addToSorting) {
    if (at == items.end())
      items.push_back({column, false});
    else
      at->Descending = !at->Descending;
  } else {
    // A plain click reverses only a column that is already the sole, ascending sort. Sorted by A
    // and B, a click on A leaves A ascending alone, the next makes it descending, and the one
    // after ascending again.
    const bool descending = at != items.end() && items.size() == 1 && !at->Descending;
    items = {{column, descending}};
  }
  state_.SetSortItems(std::move(items));
  ApplyColumns();
}

void View::UpdateFilterBar() {
  // Only the memory model carries filters, so the bar stays hidden in grid mode.
  const bool filtered = memoryModel_ && memoryModel_->HasFilter();
  filterBar_->setVisible(filtered);
  filterBar_->setText(filtered ? memoryModel_->FilterText() : texts::filterBarEmpty());
}

void View::UpdateFooter() {
  // The model is set before HasSummaries is asked, so that the footer's visibility goes by the
  // present model; in grid mode this passes null.
  footer_->SetModel(memoryModel_);
  footer_->setVisible(footer_->HasSummaries());
  footer_->update();
}

void View::SetMultiSelect(bool multi) {
  const auto mode =
      multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
  // Both views are set, so that a switch between flat and grouped display keeps the mode.
  table_->setSelectionMode(mode);
  tree_->setSelectionMode(mode);
}

std::vector<int> View::SelectedRows() const {
  std::vector<int> rows;
  const QAbstractItemView* view = ActiveView();
  if (!view->selectionModel()) return rows;
  QModelIndexList selected = view->selectionModel()->selectedRows();
  // The selection model lists rows in the order its ranges were made, so they are put in the order
  // seen on screen, top to bottom.
  std::sort(selected.begin(), selected.end(), [view](const QModelIndex& a, const QModelIndex& b) {
    return view->visualRect(a).top() < view->visualRect(b).top();
  });
  for (const QModelIndex& index : selected) {
    const int row = StoreRowOf(index);
    // Rows without a store row of their own give a negative number and are left out.
    if (row >= 0) rows.push_back(row);
  }
  return rows;
}

// Prefers the row with the focus, provided it is selected and has a store row. Otherwise the
// topmost selected row answers, and -1 when there is none.
int View::FocusedSelectedRow() const {
  const QAbstractItemView* view = ActiveView();
  const QModelIndex current = view->currentIndex();
  if (current.isValid() && view->selectionModel() &&
      view->selectionModel()->isRowSelected(current.row(), current.parent())) {
    const int row = StoreRowOf(current);
    if (row >= 0) return row;
  }
  const std::vector<int> rows = SelectedRows();
  return rows.empty() ? -1 : rows.front();
}

int View::StoreRowOf(const QModelIndex& index) const {
  if (!index.isValid()) return -1;
  // With a detail host the tree's indexes belong to the host's model, so this test has to come
  // before the memory model's, which could not read them.
  if (detailHost_ && ActiveView() == tree_) return detailHost_->Model()->MasterStoreRow(index);
  if (memoryModel_) return memoryModel_->StoreRow(index);
  // In grid mode the row number itself is the answer.
  return index.row();
}

void View::SelectAll() { ActiveView()->selectAll(); }
void View::ClearSelection() { ActiveView()->clearSelection(); }
void View::ExpandAll() { detailHost_ ? detailHost_->ExpandAll() : tree_->expandAll(); }
void View::CollapseAll() {
  detailHost_ ? detailHost_->CollapseAll() : tree_->collapseAll();
  // The rows left are at the top; the view drew them only on the next click otherwise, its
  // place still where the expanded rows had been.
  tree_->scrollToTop();
  tree_->viewport()->update();
}

void View::ShowCustomization() {
  CustomizationDialog dialog(state_, this);
  if (dialog.exec() == QDialog::Accepted) dialog.Apply();
}

namespace {
// More distinct values than this make no usable list; the drop-down shows the first of them.
constexpr size_t kMaxFilterValues = 5000;
}  // namespace

void View::InstallFilterHeaders() {
  auto* tableHeader = new FilterHeader(table_);
  // The captions stay as they are: a selected row intersects every column, so Qt drew every
  // caption bold once a row was selected (a saved row is).
  tableHeader->setHighlightSections(false);
  table_->setHorizontalHeader(tableHeader);
  auto* treeHeader = new FilterHeader(tree_);
  // QTreeView gives the header it creates itself a stretching last section and left-aligned
  // captions; a replacement has to be told.
  treeHeader->setStretchLastSection(true);
  treeHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  tree_->setHeader(treeHeader);
  for (FilterHeader* header : {tableHeader, treeHeader}) {
    // The header asks these callbacks anew each time, so a change of the filter switch or of a
    // filter needs no more than a repaint.
    header->Filterable = [this](int logical) { return IsColumnFilterable(logical); };
    // IsColumnFilterable also checks the range, so it has to come before the column is looked up.
    header->Filtered = [this](int logical) {
      return IsColumnFilterable(logical) &&
             !ColumnFilter(state_.Columns()[static_cast<size_t>(logical)]).empty();
    };
    connect(header, &FilterHeader::FilterButtonClicked, this, [this](int logical) {
      if (IsColumnFilterable(logical))
        ShowColumnFilter(state_.Columns()[static_cast<size_t>(logical)]);
    });
    // Takes a global position, since the drag starts in the header while the box is a separate
    // widget. A hidden box or grid mode refuses the drop.
    header->GroupDropTarget = [this](const QPoint& global) {
      return groupBox_ && groupBox_->isVisible() && memoryModel_ &&
             groupBox_->rect().contains(groupBox_->mapFromGlobal(global));
    };
    connect(header, &FilterHeader::SectionDroppedForGrouping, this, [this](int logical) {
      if (logical >= 0 && logical < static_cast<int>(state_.Columns().size()))
        GroupBy(state_.Columns()[static_cast<size_t>(logical)]);
    });
  }
}

void View::SetUpHeaderStrips() {
  bandHeader_ = new BandHeader(state_, this);
  bandHeader_->hide();
  // Goes above the views; a group box made later is inserted at 0 too and so lands above this
  // strip.
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, bandHeader_);
  connect(&state_, &ViewState::Changed, this, &View::UpdateBandHeader);
  connect(stack_, &QStackedWidget::currentChanged, this, &View::FollowActiveHeader);
  // Nothing has been signalled yet, so the starting state is set by hand.
  FollowActiveHeader();
  UpdateBandHeader();

  filterBar_->setObjectName(QStringLiteral("FilterBar"));
  auto* clear = new QToolButton(filterBar_);
  clear->setObjectName(QStringLiteral("FilterBarClear"));
  clear->setText(QStringLiteral("\u00D7"));
  clear->setToolTip(texts::filterClear());
  clear->setAutoRaise(true);
  auto* barLayout = new QHBoxLayout(filterBar_);
  barLayout->setContentsMargins(0, 0, 0, 0);
  barLayout->addWidget(clear);
  barLayout->addStretch();
  // The button lies on top of the label, so the text is moved past it: a button 18 wide gives an
  // indent of 22.
  filterBar_->setIndent(clear->sizeHint().width() + 4);
  connect(clear, &QToolButton::clicked, this, &View::ClearColumnFilters);
}

// Band strip and footer follow the same header, the one in front, so both stay lined up with the
// columns on screen.
void View::FollowActiveHeader() {
  QHeaderView* header =
      stack_->currentWidget() == tree_ ? tree_->header() : table_->horizontalHeader();
  bandHeader_->Follow(header);
  footer_->Follow(header);
}

void View::UpdateBandHeader() {
  // Until SetBandHeadersVisible is called, the strip appears only with at least two bands. An
  // explicit choice overrides that count, but not a state that is not banded.
  const bool shown = state_.Banded() && bandHeadersVisible_.value_or(state_.Bands().size() > 1);
  bandHeader_->setVisible(shown);
  bandHeader_->update();
}

void View::SetBandHeadersVisible(bool visible) {
  bandHeadersVisible_ = visible;
  UpdateBandHeader();
}

void View::SetColumnFiltering(bool on) {
  columnFiltering_ = on;
  table_->horizontalHeader()->viewport()->update();
  tree_->header()->viewport()->update();
}

// True only in memory mode with filtering switched on, for a section that has a column whose field
// is found in the row store. Callers rely on it as their check of the index as well.
bool View::IsColumnFilterable(int logicalIndex) const {
  const auto& columns = state_.Columns();
  if (!columnFiltering_ || !memoryModel_ || logicalIndex < 0 ||
      logicalIndex >= static_cast<int>(columns.size()))
    return false;
  const QString& field = columns[static_cast<size_t>(logicalIndex)]->FieldName;
  return memoryModel_->Store().FieldIndex(field) >= 0;
}

const std::vector<FilterCondition>& View::ColumnFilter(const Column* column) const {
  // The function returns a reference, so the empty answer needs an object that outlives the call.
  static const std::vector<FilterCondition> none;
  return memoryModel_ ? memoryModel_->ColumnFilter(column) : none;
}

void View::ApplyColumnFilter(const Column* column, std::vector<FilterCondition> conditions) {
  if (!memoryModel_) return;
  memoryModel_->SetColumnFilter(column, std::move(conditions));
  // The filter buttons show whether a column is filtered, so both headers are redrawn.
  table_->horizontalHeader()->viewport()->update();
  tree_->header()->viewport()->update();
}

void View::ClearColumnFilters() {
  if (memoryModel_) memoryModel_->ClearFilters();
}

FilterDropDown* View::ShowColumnFilter(Column* column) {
  const auto& columns = state_.Columns();
  // A column no longer in the state gives an index equal to the column count, which the next test
  // refuses, so the result is null.
  const int logical =
      static_cast<int>(std::find(columns.begin(), columns.end(), column) - columns.begin());
  if (!IsColumnFilterable(logical)) return nullptr;
  const RowStore& store = memoryModel_->Store();
  auto* dropDown = new FilterDropDown(
      *column, distinctValues(store, store.FieldIndex(column->FieldName), kMaxFilterValues),
      ColumnFilter(column), this);
  // Choosing values applies them straight away through ApplyColumnFilter; an own condition takes
  // the longer way through the dialog.
  dropDown->FilterChosen = [this, column](std::vector<FilterCondition> conditions) {
    ApplyColumnFilter(column, std::move(conditions));
  };
  // after the drop-down has gone, out of the click that closed it
  dropDown->CustomChosen = [this, column] {
    qdl::postCall(this, [this, column] { ShowCustomColumnFilter(column); });
  };
  const QHeaderView* header =
      stack_->currentWidget() == tree_ ? tree_->header() : table_->horizontalHeader();
  // Opens at the lower left corner of the column's section, in the header of the view in front.
  dropDown->move(header->viewport()->mapToGlobal(
      QPoint(header->sectionViewportPosition(logical), header->viewport()->height())));
  dropDown->show();
  return dropDown;
}

void View::ShowCustomColumnFilter(Column* column) {
  const auto& columns = state_.Columns();
  const int logical =
      static_cast<int>(std::find(columns.begin(), columns.end(), column) - columns.begin());
  // Tested again because the call may arrive posted, after the columns or the filter switch have
  // changed.
  if (!IsColumnFilterable(logical)) return;
  const RowStore& store = memoryModel_->Store();
  CustomFilterDialog dialog(
      *column, distinctValues(store, store.FieldIndex(column->FieldName), kMaxFilterValues),
      ColumnFilter(column), this);
  if (dialog.exec() != QDialog::Accepted) return;
  // An accepted dialog without a condition leaves the present filter as it is; otherwise the one
  // condition replaces the column's whole list.
  if (const auto condition = dialog.Condition()) ApplyColumnFilter(column, {*condition});
}

}  // namespace grid
