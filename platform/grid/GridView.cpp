#include "GridView.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "GridCustomizationDialog.h"
#include "GridFormat.h"
#include "GridTexts.h"

TGridView::TGridView(const QString& name, QWidget* parent)
    : QWidget(parent),
      filterBar_(new QLabel(this)),
      stack_(new QStackedWidget(this)),
      table_(new QTableView(this)),
      tree_(new QTreeView(this)),
      footer_(new QLabel(this)) {
  setObjectName(name);
  state_.setObjectName(name);
  state_.SetPathProvider([this] { return ViewPath(); });
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(table_), static_cast<QAbstractItemView*>(tree_)}) {
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    connect(view, &QAbstractItemView::doubleClicked, this, &TGridView::DoubleClicked);
  }
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  table_->horizontalHeader()->setSectionsMovable(true);
  tree_->header()->setSectionsMovable(true);
  tree_->setUniformRowHeights(true);
  for (QHeaderView* header : {table_->horizontalHeader(), tree_->header()}) {
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, &TGridView::HeaderClicked);
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
      if (applying_ || logical >= static_cast<int>(state_.Columns().size())) return;
      state_.Columns()[static_cast<size_t>(logical)]->Width = size;
    });
    connect(header, &QHeaderView::sectionMoved, this, [this, header] {
      if (applying_) return;
      std::vector<TGridColumn*> order;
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
  connect(&state_, &TGridViewState::Changed, this, &TGridView::ApplyColumns);
  connect(&state_, &TGridViewState::GroupingChanged, this,
          [this] { ShowGrouped(memoryModel_ && !state_.GroupItems().empty()); });
}

TGridView::~TGridView() = default;

QString TGridView::ViewPath() const {
  const QWidget* top = window();
  QString form = top->property("FormClassName").toString();
  if (form.isEmpty()) form = top->objectName();
  if (form.isEmpty() || objectName().isEmpty() || top == this) return {};
  return form + u'.' + objectName();
}

TGridQueryModel* TGridView::UseGridMode() {
  if (!queryModel_) {
    queryModel_ = new TGridQueryModel(&state_, this);
    state_.GridMode = true;
    table_->setModel(queryModel_);
    ConnectSelection(table_);
    ShowGrouped(false);
    ApplyColumns();
  }
  return queryModel_;
}

TGridMemoryModel* TGridView::UseMemoryMode() {
  if (!memoryModel_) {
    memoryModel_ = new TGridMemoryModel(&state_, this);
    state_.GridMode = false;
    table_->setModel(memoryModel_);
    tree_->setModel(memoryModel_);
    ConnectSelection(table_);
    ConnectSelection(tree_);
    connect(memoryModel_, &QAbstractItemModel::modelReset, this, [this] {
      UpdateFilterBar();
      if (!state_.GroupItems().empty()) ExpandAll();
    });
    connect(memoryModel_, &TGridMemoryModel::SummariesChanged, this, &TGridView::UpdateFooter);
    ShowGrouped(!state_.GroupItems().empty());
    ApplyColumns();
  }
  return memoryModel_;
}

void TGridView::ConnectSelection(QAbstractItemView* view) {
  connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TGridView::SelectionChanged);
}

QAbstractItemView* TGridView::ActiveView() const {
  return stack_->currentWidget() == tree_ ? static_cast<QAbstractItemView*>(tree_) : table_;
}

void TGridView::ShowGrouped(bool grouped) {
  stack_->setCurrentWidget(grouped ? static_cast<QWidget*>(tree_) : table_);
  if (grouped) ExpandAll();
}

void TGridView::ApplyColumns() {
  applying_ = true;
  const auto& columns = state_.Columns();
  const auto order = state_.DisplayOrder();
  for (QHeaderView* header : {table_->horizontalHeader(), tree_->header()}) {
    if (header->count() != static_cast<int>(columns.size())) continue;
    for (size_t visual = 0; visual < order.size(); ++visual) {
      const int logical = static_cast<int>(
          std::find(columns.begin(), columns.end(), order[visual]) - columns.begin());
      header->moveSection(header->visualIndex(logical), static_cast<int>(visual));
    }
    for (size_t logical = 0; logical < columns.size(); ++logical) {
      const TGridColumn* column = columns[logical];
      header->setSectionHidden(static_cast<int>(logical), !column->Visible);
      if (!state_.AutoWidth) header->resizeSection(static_cast<int>(logical), column->Width);
    }
    header->setStretchLastSection(state_.AutoWidth);
    const auto& sort = state_.SortItems();
    header->setSortIndicatorShown(!sort.empty());
    if (!sort.empty()) {
      const int logical = static_cast<int>(
          std::find(columns.begin(), columns.end(), sort.front().Column) - columns.begin());
      header->setSortIndicator(logical,
                               sort.front().Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
  }
  applying_ = false;
  UpdateFooter();
}

void TGridView::HeaderClicked(int logicalIndex) {
  if (logicalIndex < 0 || logicalIndex >= static_cast<int>(state_.Columns().size())) return;
  SortByColumn(state_.Columns()[static_cast<size_t>(logicalIndex)],
               QApplication::keyboardModifiers() & Qt::ShiftModifier);
}

void TGridView::SortByColumn(TGridColumn* column, bool addToSorting) {
  std::vector<TGridSortItem> items = state_.SortItems();
  const auto at = std::find_if(items.begin(), items.end(), [column](const TGridSortItem& item) {
    return item.Column == column;
  });
  if (addToSorting) {
    if (at == items.end())
      items.push_back({column, false});
    else
      at->Descending = !at->Descending;
  } else {
    const bool descending = at != items.end() && items.size() == 1 && !at->Descending;
    items = {{column, descending}};
  }
  state_.SetSortItems(std::move(items));
  ApplyColumns();
}

void TGridView::UpdateFilterBar() {
  const bool filtered = memoryModel_ && memoryModel_->HasFilter();
  filterBar_->setVisible(filtered);
  filterBar_->setText(filtered ? memoryModel_->FilterText() : GridTexts::FilterBarEmpty());
}

void TGridView::UpdateFooter() {
  QStringList parts;
  if (memoryModel_)
    for (const TGridColumn* column : state_.DisplayOrder())
      if (column->Visible && column->SummaryKind != TSummaryKind::skNone)
        parts << column->Caption + u' ' +
                     FormatGridSummary(column->SummaryKind, memoryModel_->TotalSummary(column),
                                       column->DisplayFormat);
  footer_->setVisible(!parts.isEmpty());
  footer_->setText(parts.join(QStringLiteral("   ")));
}

void TGridView::SetMultiSelect(bool multi) {
  const auto mode =
      multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
  table_->setSelectionMode(mode);
  tree_->setSelectionMode(mode);
}

std::vector<int> TGridView::SelectedRows() const {
  std::vector<int> rows;
  const QAbstractItemView* view = ActiveView();
  if (!view->selectionModel()) return rows;
  QModelIndexList selected = view->selectionModel()->selectedRows();
  std::sort(selected.begin(), selected.end(), [view](const QModelIndex& a, const QModelIndex& b) {
    return view->visualRect(a).top() < view->visualRect(b).top();
  });
  for (const QModelIndex& index : selected) {
    if (memoryModel_) {
      const int row = memoryModel_->StoreRow(index);
      if (row >= 0) rows.push_back(row);
    } else {
      rows.push_back(index.row());
    }
  }
  return rows;
}

void TGridView::SelectAll() { ActiveView()->selectAll(); }
void TGridView::ClearSelection() { ActiveView()->clearSelection(); }
void TGridView::ExpandAll() { tree_->expandAll(); }
void TGridView::CollapseAll() { tree_->collapseAll(); }

void TGridView::ShowCustomization() {
  TGridCustomizationDialog dialog(state_, this);
  if (dialog.exec() == QDialog::Accepted) dialog.Apply();
}
