/*
 * Runs the search window that lists of records are derived from: it composes a SELECT, shows the
 * rows in a grid and starts new, change, view, delete and select through DataObject. StartSearch
 * presets the filter controls, builds the quick filter tree and runs the first query; later
 * filter, quick filter and sorting changes go through BuildFilterWhere, RunQuery and OpenQuery.
 * The rows live in a QueryModel that fetches in steps or in a MemoryModel that holds them all, and
 * many methods branch on that. FormCreate clears the data object, so SetDataObject comes after it
 * and before StartSearch. The flags sortLocked_, selectionLocked_ and QuickFilterLocked keep
 * changes made by code from being taken for the user's.
 */
#include "framework/ui/fBaseSearch.h"

#include "base/PostedCall.h"
#include "base/uMessageDialogs.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uBaseVKey.h"
#include "framework/data/uUserCan.h"
#include "framework/sql/TextColumnLengths.h"
#include "framework/sql/uConnectionGuard.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uSQLWhereParser.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uSqlErrors.h"
#include "framework/sql/uTransformSql.h"
#include "framework/ui/FilterRow.h"
#include "framework/ui/KeyboardAccess.h"
#include "framework/ui/MailMergeHook.h"
#include "framework/ui/OperatorColumnWidths.h"
#include "framework/ui/ScreenFit.h"
#include "framework/ui/SearchLayouts.h"
#include "framework/ui/SearchOrder.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uTranslate.h"
#include "platform/grid/GridFetch.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridPrint.h"
#include "platform/grid/GridRowSelection.h"
#include "platform/grid/GridView.h"
#include "ui_fBaseSearch.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTreeWidget>

#include <exception>
#include <set>

namespace {

// The German source text is itself the lookup key, so changing a literal also changes what the
// translation must contain. Without a Translator the German text is shown.
QString TranslatedMessage(const char* text) {
  const QString german = QString::fromUtf8(text);
  return Translator ? Translator->TranslateText(german, qdl::kMessageTexts) : german;
}

// A null key gives an empty string, which can't be told from an empty key afterwards. Callers that
// must leave out rows without a key test isNull first, as GetSelectedIDs and AllIDs do.
QString KeyText(const QVariant& key) { return key.isNull() ? QString() : key.toString(); }

}  // namespace

TfmBaseSearch::TfmBaseSearch(QWidget* parent)
    : FrameworkForm(parent), ui_(std::make_unique<Ui::fmBaseSearch>()) {
  ui_->setupUi(this);
  // These members are plain copies of the pointers in ui_, valid only once setupUi has run. They
  // own nothing.
  paButton = ui_->paButton;
  sbNew = ui_->sbNew;
  sbChange = ui_->sbChange;
  sbDelete = ui_->sbDelete;
  paButtonsRightSide = ui_->paButtonsRightSide;
  sbCancel = ui_->sbCancel;
  sbOK = ui_->sbOK;
  sbView = ui_->sbView;
  gbFilterPanelContainer = ui_->gbFilterPanelContainer;
  paFilters = ui_->paFilters;
  paFilterButtonContainer = ui_->paFilterButtonContainer;
  sbStartFilter = ui_->sbStartFilter;
  pc = ui_->pc;
  tsGrid = ui_->tsGrid;
  paDaten = ui_->paDaten;
  cxTQuickFilter = ui_->cxTQuickFilter;
  spQuickFilter = ui_->spQuickFilter;
  paFilterPanelSpacer = ui_->paFilterPanelSpacer;
  acNew = ui_->acNew;
  acChange = ui_->acChange;
  acDelete = ui_->acDelete;
  acOK = ui_->acOK;
  acCancel = ui_->acCancel;
  acCount = ui_->acCount;
  acPrint = ui_->acPrint;
  acView = ui_->acView;
  acExport = ui_->acExport;
  acSelectAll = ui_->acSelectAll;
  acSelectInvert = ui_->acSelectInvert;
  acSelectNone = ui_->acSelectNone;
  acConfigGridLayout = ui_->acConfigGridLayout;
  acManageGridLayout = ui_->acManageGridLayout;

  // The grid: grid mode, whole rows, no editing or column filters; the key column is hidden.
  dxDBGrid = new grid::View(QStringLiteral("dxDBGrid"), spQuickFilter);
  spQuickFilter->addWidget(dxDBGrid);
  // Only the grid, at index 1, takes part in stretching; the quick filter tree keeps its width
  // when the window grows. The sizes give the starting proportion.
  spQuickFilter->setStretchFactor(0, 0);
  spQuickFilter->setStretchFactor(1, 1);
  spQuickFilter->setSizes({160, 600});
  dxDBGrid->SetBandHeadersVisible(false);
  // A list's columns start at the width their header and rows need.
  dxDBGrid->setProperty("FitColumnsToContent", true);
  dxDBGrid->SetColumnFiltering(false);
  grid::QueryModel* model = dxDBGrid->UseGridMode();
  // Rows arrive in packets, so rowCount of this model is the number fetched so far and not the
  // size of the result. Whatever needs the whole list has to call FetchAllRows first.
  model->PacketSize = 64;
  // The SELECT carries its own ORDER BY (GetSelectSQL), and a change of the sorting runs the
  // query of the window (with the filter of the moment) instead of the model's own re-query.
  model->ColumnOrder = [](const grid::Column&, bool) { return QString(); };
  // With a null method every connection from SortingChanged to the model is dropped. The window's
  // own connection, made below, has another receiver and isn't touched.
  disconnect(&dxDBGrid->State(), &grid::ViewState::SortingChanged, model, nullptr);
  grid::Column* id = dxDBGrid->State().AddColumn(QStringLiteral("dxDBGridID"), QStringLiteral("ID"),
                                                 QStringLiteral("ID für interne Zwecke"));
  // The key column stays in the grid for the row keys, but is neither shown nor offered to the
  // user for showing. Code that scrolls to a row or focuses a cell for display must pick a shown
  // column instead, as ShowSavedRow does.
  id->Visible = false;
  id->Customizable = false;
  dxDBGrid->State().NotifyChanged();
  connect(&dxDBGrid->State(), &grid::ViewState::SortingChanged, this,
          [this] { qdl::guarded([this] { dxDBGridDataControllerSortingChanged(); }); });
  connect(dxDBGrid, &grid::View::SelectionChanged, this, [this] { dxDBGridSelectionChanged(); });
  connect(dxDBGrid, &grid::View::DoubleClicked, this,
          [this] { qdl::guarded([this] { dxDBGridDblClick(); }); });

  // Selected rows and the chosen quick filter keep their colours when the window is inactive.
  for (QWidget* widget :
       {static_cast<QWidget*>(dxDBGrid->ActiveView()), static_cast<QWidget*>(cxTQuickFilter)}) {
    QPalette palette = widget->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
      palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    widget->setPalette(palette);
  }
  // Column 1 carries the WHERE text of each quick filter node. BuildFilterWhere and StartSearch
  // read it from there, so it is hidden and not left out.
  cxTQuickFilter->setColumnHidden(1, true);
  connect(cxTQuickFilter, &QTreeWidget::currentItemChanged, this,
          [this] { qdl::guarded([this] { cxTQuickFilterFocusedNodeChanged(); }); });
  connect(sbStartFilter, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbStartFilterClick(); }); });

  // Menus: the main menu above the window's contents, the grid's popup menu.
  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName(QStringLiteral("MainMenu"));
  ui_->loForm->setMenuBar(MainMenu);
  mAktionen = MainMenu->addMenu(QStringLiteral("Aktionen"));
  mAktionen->setObjectName(QStringLiteral("mAktionen"));
  mAktionen->addAction(acCount);
  mAktionen->addSeparator();
  mAktionen->addAction(acConfigGridLayout);
  mAktionen->addAction(acManageGridLayout);
  mAktionen->addSeparator();
  mAktionen->addAction(acPrint);
  mAktionen->addAction(acExport);
  mBearbeiten = MainMenu->addMenu(QStringLiteral("Bearbeiten"));
  mBearbeiten->setObjectName(QStringLiteral("mBearbeiten"));
  mBearbeiten->addActions({acSelectAll, acSelectInvert, acSelectNone});

  pmGrid = new QMenu(this);
  pmGrid->setObjectName(QStringLiteral("pmGrid"));
  pmGrid->addActions({acNew, acChange, acDelete, acOK, acView});
  pmTrennerStandardActions = pmGrid->addSeparator();
  pmTrennerStandardActions->setObjectName(QStringLiteral("pmTrennerStandardActions"));
  QAbstractItemView* gridView = dxDBGrid->ActiveView();
  gridView->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area Qt reports the position in viewport coordinates. Mapping it from the view
  // itself would shift the menu by the height of the header.
  connect(gridView, &QWidget::customContextMenuRequested, this,
          [this, gridView](QPoint at) { pmGrid->popup(gridView->viewport()->mapToGlobal(at)); });

  // The rest of the class enables, hides and triggers the actions and leaves the buttons alone, so
  // each button has to be tied to its action here.
  const std::pair<QToolButton*, QAction*> buttons[] = {{sbNew, acNew},       {sbChange, acChange},
                                                       {sbDelete, acDelete}, {sbCancel, acCancel},
                                                       {sbOK, acOK},         {sbView, acView}};
  for (const auto& [button, action] : buttons) qdl::showActionOnButton(button, action);

  const std::pair<QAction*, void (TfmBaseSearch::*)()> handlers[] = {
      {acNew, &TfmBaseSearch::acNewExecute},
      {acChange, &TfmBaseSearch::acChangeExecute},
      {acDelete, &TfmBaseSearch::acDeleteExecute},
      {acOK, &TfmBaseSearch::acOKExecute},
      {acCancel, &TfmBaseSearch::acCancelExecute},
      {acCount, &TfmBaseSearch::acCountExecute},
      {acPrint, &TfmBaseSearch::acPrintExecute},
      {acView, &TfmBaseSearch::acViewExecute},
      {acExport, &TfmBaseSearch::acExportExecute},
      {acSelectAll, &TfmBaseSearch::acSelectAllExecute},
      {acSelectInvert, &TfmBaseSearch::acSelectInvertExecute},
      {acSelectNone, &TfmBaseSearch::acSelectNoneExecute},
      {acConfigGridLayout, &TfmBaseSearch::acConfigGridLayoutExecute},
      {acManageGridLayout, &TfmBaseSearch::acManageGridLayoutExecute},
  };
  // The handlers reach the database and may throw, and an exception must not travel through Qt's
  // signal dispatch. That is why each call is wrapped in guarded. The action's checked argument is
  // dropped, as the handlers take none.
  for (const auto& [action, handler] : handlers)
    connect(action, &QAction::triggered, this,
            [this, handler] { qdl::guarded([this, handler] { (this->*handler)(); }); });
}

// The derived part of the object is already gone here, so virtual calls made from FormDestroy end
// in this class or its bases. A list that needs its own version to run must have FormDestroy
// called earlier; formDestroyed_ then makes this second call do nothing.
TfmBaseSearch::~TfmBaseSearch() {
  beingDestroyed_ = true;
  FormDestroy();
}

// ---- the window's life ------------------------------------------------------------------------

void TfmBaseSearch::ShowNonModal() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

int TfmBaseSearch::ShowModal() {
  // The result is reset first because closing the window by its frame sets none. Without this the
  // answer of an earlier run would be returned again.
  ModalResult = qdl::mrNone;
  modalLoop_.Run(*this);
  return ModalResult;
}

void TfmBaseSearch::Release() {
  // The record object that releases its window while it goes needs no word back.
  if (DataObject && DataObject->Destroying()) DataObject = nullptr;
  // A ShowModal still waiting must be let go before the window disappears. The deletion itself is
  // left to the event loop, since Release can be called from a handler of this window whose frames
  // are still on the stack.
  modalLoop_.Quit();
  hide();
  deleteLater();
}

void TfmBaseSearch::FormCreate() {
  // This puts the window into its state without a record object: key field "ID", record actions
  // hidden. A data object set before FormCreate would be lost here.
  SetDataObject(nullptr);
  // The list starts anew with the standard panel alone, so AddFilterPanel has an effect only when
  // it is called after this assignment.
  FilterPanels = {paFilters};
  textDeleteOne_ = TranslatedMessage("Wollen Sie wirklich den ausgewählten Datensatz löschen?");
  textDeleteMany_ =
      TranslatedMessage("Wollen Sie wirklich die %d ausgewählten Datensätze löschen?");
  textInternalError_ = TranslatedMessage("In der Übersicht ist ein interner Fehler aufgetreten:");
  textCounted_ = TranslatedMessage("Es wurden %D Einträge gezählt.");
  textDeleteFailed_ = TranslatedMessage("Beim Löschen trat ein Fehler auf");
  textForeignKey_ = TranslatedMessage(
      "Die Einträge konnten nicht gelöscht werden, da sie noch von anderen Einträgen benötigt "
      "werden.");
  TfmBase::FormCreate();
  // After the translation, which knows the captions as written; a derived list's own menus and
  // buttons are there by now.
  qdl::assignMnemonics(MainMenu, qdl::buttonMnemonics(this));
  qdl::assignMnemonics(pmGrid);

  // The layout keys of the grid carry the class of the list.
  setProperty("FormClassName", FormClassName());
  // The design layout must be taken before LoadStandardLayout changes the grid. It is later handed
  // to ManageLayouts as the state the list was built with, and afterwards that state could no
  // longer be read from the grid.
  DesignLayout.clear();
  SaveGridViewLayout(dxDBGrid->State(), grid::glSortingAlways, &DesignLayout);
  // A stored layout can bring its own sorting, and the change signal would then ask for a query
  // before a search has been started. The loaded sorting isn't lost: StartSearch picks it up
  // through BuildGridOrder.
  sortLocked_ = true;
  ActiveLayoutID = qdl::searchLayoutStore().LoadStandardLayout(dxDBGrid->State());
  qdl::restoreOperatorColumnWidths(dxDBGrid->State());
  sortLocked_ = false;
  acManageGridLayout->setEnabled(qdl::searchLayoutStore().CanManageLayouts());

  SelectMode = false;
  QuickFilterLocked = false;
  EnableActions(0);
  SaveBounds = true;
  CurrentWhere.clear();

  // The copies are made after the base FormCreate so that they take over translated captions and
  // the entries of derived lists. The entries of mAktionen go straight into the popup menu, while
  // each other main menu becomes a submenu of it.
  for (QAction* item : mAktionen->actions()) CopyMenuItem(item, pmGrid);
  pmGrid->addSeparator();
  for (QAction* item : MainMenu->actions())
    if (item != mAktionen->menuAction()) CopyMenuItem(item, pmGrid);

  PlaceFilterPanel();
  qdl::FormRegistry::Instance().FormOpened(this);
}

// Works recursively: an action with a menu gets a new menu of the same title whose entries are
// copied in turn. Leaf actions are shared, but the submenus are snapshots, so an entry added to
// the main menu later does not appear in the popup.
void TfmBaseSearch::CopyMenuItem(QAction* item, QMenu* parent) {
  QMenu* menu = item->menu();
  if (!menu) {
    parent->addAction(item);  // the same action: caption, state and handler follow it
    return;
  }
  QMenu* copy = parent->addMenu(menu->title());
  for (QAction* subItem : menu->actions()) CopyMenuItem(subItem, copy);
}

void TfmBaseSearch::PlaceFilterPanel() {
  auto* layout = ui_->loForm;
  layout->removeWidget(gbFilterPanelContainer);
  // The panel is taken out before the index is looked up, because the index must count without it.
  // With filter, pages and buttons in this order, removal leaves the buttons at 1, and inserting
  // there gives pages, filter, buttons. The old index 2 would have put the filter below the
  // buttons.
  layout->insertWidget(BaseConfig.FilterOnTop ? 0 : layout->indexOf(paButton),
                       gbFilterPanelContainer);
  auto* daten = ui_->loDaten;
  daten->removeWidget(paFilterPanelSpacer);
  daten->insertWidget(BaseConfig.FilterOnTop ? 0 : 1, paFilterPanelSpacer);
}

// Ties the window to a record object, or to none. The key field name goes to whichever row models
// exist, as rows are found by key later on, and the user's rights are kept in the Can members so
// that EnableActions can combine them with the selection.
void TfmBaseSearch::SetDataObject(TBaseVKey* dataObject) {
  TfmBase::SetDataObject(dataObject);
  KeyFieldName = dataObject ? dataObject->IDField : QStringLiteral("ID");
  dxDBGrid->QueryModel()->KeyFieldName = KeyFieldName;
  if (grid::MemoryModel* memory = dxDBGrid->MemoryModel()) memory->KeyFieldName = KeyFieldName;
  // Everything is permitted unless the data object supplies a rights object, so a null from
  // GetUserCan means no restriction.
  CanNew = CanChange = CanDelete = CanView = CanPrint = true;
  if (dataObject) {
    const bool editable = dataObject->HasEditForm();
    // Without an edit window there is nothing to create, change or view in, and the separator
    // belonging to these entries goes with them. FormShow decides again on OK, Cancel and View
    // once SelectMode is known.
    for (QAction* action : {acNew, acChange, acDelete, acView, pmTrennerStandardActions})
      action->setVisible(editable);
    acOK->setVisible(true);
    acCancel->setVisible(true);
    if (const TUserCan* rights = dataObject->GetUserCan()) {
      CanNew = rights->CanNew;
      CanChange = rights->CanChange;
      CanDelete = rights->CanDelete;
      CanView = rights->CanView;
      CanPrint = rights->CanPrint;
    }
  } else {
    for (QAction* action :
         {acNew, acChange, acDelete, acOK, acCancel, acView, pmTrennerStandardActions})
      action->setVisible(false);
  }
  acNew->setEnabled(CanNew);
  acView->setEnabled(CanView);
  acPrint->setEnabled(CanPrint);
  acExport->setEnabled(CanPrint);
  // Change and Delete also need a selected row, before the first query too.
  EnableActions(GetSelectedCount());
}

void TfmBaseSearch::FormShow() {
  TfmBase::FormShow();
  // SelectMode decides here and not in SetDataObject, because the mode may be set in between. OK
  // and Cancel belong to choosing a record, View to browsing.
  acOK->setVisible(SelectMode);
  acCancel->setVisible(SelectMode);
  acView->setVisible(DataObject && !SelectMode && DataObject->HasEditForm());
  pc->setCurrentWidget(tsGrid);
  pc->tabBar()->setVisible(pc->count() > 1);
  // The grid gets the focus only when there is no visible filter panel; otherwise the user can
  // start typing in the filters.
  if (!gbFilterPanelContainer->isVisible()) dxDBGrid->ActiveView()->setFocus();
}

void TfmBaseSearch::FormClose(QCloseEvent* event) {
  TfmBase::FormClose(event);
  modalLoop_.Quit();
}

void TfmBaseSearch::FormDestroy() {
  // Both the regular end of the window and the destructor come through here, so the steps below
  // must run once only. A second ReleaseSearchForm would report the same window twice.
  if (formDestroyed_) return;
  formDestroyed_ = true;
  qdl::FormRegistry::Instance().FormClosed(this);
  qdl::saveOperatorColumnWidths(dxDBGrid->State());
  qdl::searchLayoutStore().ListClosing(dxDBGrid->State());
  if (TBaseVKey* object = DataObject) {
    // The member is cleared before the call, so that anything ReleaseSearchForm sets off in this
    // window finds no data object and cannot release it again.
    DataObject = nullptr;
    object->ReleaseSearchForm(SelectMode);
  }
  DesignLayout.clear();
  FilterPanels.clear();
  TfmBase::FormDestroy();
}

// ---- queries ----------------------------------------------------------------------------------

void TfmBaseSearch::LimitFilterTexts(db::Connection* connection) {
  // Reading the column lengths costs a database access, so it is done once per window. Without a
  // connection the flag stays unset and the next StartSearch tries again.
  if (filterTextsLimited_ || !connection) return;
  filterTextsLimited_ = true;
  const qdl::TextColumnLengths lengths =
      qdl::textColumnLengths(*connection, DataObject ? DataObject->GetTableName() : QString());
  constexpr int unlimited = 32767;  // QLineEdit's default
  for (QWidget* panel : FilterPanels)
    for (auto* edit :
         qdl::panelContent(panel)->findChildren<TEnhEdit*>(Qt::FindDirectChildrenOnly)) {
      // A list's own limit stands; typed fields (numbers, dates) have theirs.
      if (edit->CheckMode() != CheckEdit::cNone || edit->maxLength() != unlimited) continue;
      // The limit is looked up by the object name of the edit, so that name is more than a label:
      // renaming a filter edit can change how much text it accepts.
      edit->setMaxLength(qdl::filterTextLimit(lengths, edit->objectName()));
      // The filter on the list's key as wide as the key, as the key field of its edit window.
      if (edit->objectName().compare(QLatin1String("edVKey"), Qt::CaseInsensitive) == 0 &&
          lengths.columns.contains(QStringLiteral("VKEY")))
        edit->SetFitsKey(true);
    }
}

// Starts the list from outside. An empty presetWhere is replaced by the list's default filter;
// fixedWhere is kept in FixedWhere and joined to every later query, so the user cannot filter it
// away. The first WHERE is built from the preset text itself and not read back from the controls,
// which may not have a field for every part of it.
void TfmBaseSearch::StartSearch(const QString& presetWhere, const QString& fixedWhere) {
  db::Connection* connection = DataObject ? DataObject->Connection() : BaseConfig.Connection;
  dxDBGrid->QueryModel()->SetConnection(connection);
  LimitFilterTexts(connection);
  // While browsing, several rows can be marked for actions such as Delete, yet OK still asks for
  // exactly one. In select mode only one row can be marked at all.
  SetMultiSelect(!SelectMode, qdl::SelectionAccept::SingleRow);

  QString preset = presetWhere.isEmpty() ? GetDefaultFilter() : presetWhere;
  FixedWhere = fixedWhere;
  PresetFilterControls(preset);

  // Building and focusing the nodes must not start queries of their own; the one query below
  // covers them. The new nodes are collected outside the tree until the set is complete and can be
  // compared with the old one.
  QuickFilterLocked = true;
  collectingQuickFilters_ = true;
  BuildQuickFilters();
  // Asked before the "*" node is added, otherwise every list would seem to have quick filters. A
  // list without its own nodes hides the tree and the splitter handle but still has "*" as its
  // current node.
  const bool hasQuickFilters = !pendingQuickFilters_.isEmpty();
  cxTQuickFilter->setVisible(hasQuickFilters);
  if (QSplitterHandle* handle = spQuickFilter->handle(1)) handle->setVisible(hasQuickFilters);
  // This node has an empty condition and must be the last one added at top level, because
  // AdoptQuickFilters takes the last top-level node as AllQuickFilterNode.
  AddQuickFilter(QStringLiteral("*"), QString());
  collectingQuickFilters_ = false;
  AdoptQuickFilters();
  {
    const QSignalBlocker quiet(cxTQuickFilter);  // the quick filter is locked meanwhile
    // A preset is combined with "*" so that no quick filter narrows it further. Without a preset
    // the first node counts: with nodes "Open" and "*", "Open" is focused and its condition
    // becomes the preset. With "*" alone the preset stays empty. The "*" node just added
    // guarantees that there is a first node.
    QTreeWidgetItem* focused = preset.isEmpty() ? GetFirstQuickFilter() : AllQuickFilterNode;
    if (cxTQuickFilter->currentItem() != focused) cxTQuickFilter->setCurrentItem(focused);
    if (preset.isEmpty()) preset = focused->text(1);
  }
  CurrentWhere = BuildWhereClause(preset, FixedWhere);
  RunQuery(CurrentWhere, BuildGridOrder());
  if (SelectMode && !preset.isEmpty() && !BaseConfig.NoGridFocusInOverviews)
    dxDBGrid->ActiveView()->setFocus();
  QuickFilterLocked = false;
  MarkSortedColumn();
}

void TfmBaseSearch::MarkSortedColumn() {
  // Finds the grid column that stands for the order just used, by comparing texts in both
  // directions. If the expression is "Name Desc", the column Name fails with "Name" and matches on
  // the second pass, so it is marked as descending. An order over several columns is marked only
  // if some column's GetColumnOrder yields exactly that text.
  const QString text = qdl::orderExpression(CurrentOrder);
  // An empty order belongs to no column (a column without field name would match it).
  if (text.isEmpty()) return;
  for (grid::Column* column : dxDBGrid->State().DisplayOrder()) {
    for (const bool descending : {false, true}) {
      if (GetColumnOrder(*column, descending).compare(text, Qt::CaseInsensitive) != 0) continue;
      // The sorting is only being displayed here, as the query has already run with it. Without
      // the lock the change would run it again.
      sortLocked_ = true;
      dxDBGrid->State().SetSortItems({{column, descending}});
      sortLocked_ = false;
      return;
    }
  }
}

// Opens the query and makes the first row current. Selection signals are held back meanwhile,
// since they would judge half-loaded rows; the actions are then set once from the final state. A
// failed query takes the same two steps before the exception goes on, otherwise later selections
// would no longer update the buttons.
void TfmBaseSearch::RunQuery(const QString& where, const QString& order) {
  QAbstractItemView* view = dxDBGrid->ActiveView();
  const QAbstractItemModel* model = view->model();
  selectionLocked_ = true;
  try {
    OpenQuery(where, order);
    if (model->rowCount() > 0 && view->selectionModel())
      view->selectionModel()->setCurrentIndex(
          model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  } catch (...) {
    selectionLocked_ = false;
    EnableActions(GetSelectedCount());
    throw;
  }
  selectionLocked_ = false;
  EnableActions(GetSelectedCount());
}

// Loads the rows into the memory model if there is one, else into the query model. An empty SELECT
// or a missing connection empties the list without an error. Building the text also sets
// CurrentOrder, through BuildOrderBy in GetSelectSQL.
void TfmBaseSearch::OpenQuery(const QString& where, const QString& order) {
  grid::QueryModel* model = dxDBGrid->QueryModel();
  const QString select = GetSelectSQL(where, order);
  db::Connection* connection = DataObject ? DataObject->Connection() : BaseConfig.Connection;
  if (grid::MemoryModel* memory = dxDBGrid->MemoryModel()) {
    if (select.trimmed().isEmpty() || !connection) {
      memory->SetFields({});
      memoryRowsOpen_ = false;
      return;
    }
    // A load that fails or is stopped keeps the rows the list shows.
    for (;;) {
      // Each round ends with the rows loaded, with an exception, or with a closed connection that
      // the next round restores. Errors other than a lost connection leave at once, as repeating
      // the same statement would not help.
      EnsureConnection(*connection);
      try {
        auto statement = connection->prepare(TransformSql(select, *connection));
        statement->open();
        memory->LoadFrom(*statement);
        statement->close();
        memory->KeyFieldName = KeyFieldName;
        // Set only after a complete load. When a load throws, the flag keeps its former value,
        // which still fits the rows left in the list.
        memoryRowsOpen_ = true;
        return;
      } catch (const db::SqlError& error) {
        if (!IsConnectionLostError(error, GetServerType(*connection))) throw;
        CloseBeforeReconnect(*connection, error);
      }
    }
  }
  if (select.trimmed().isEmpty() || !connection) {
    model->Close();
    return;
  }
  model->SetConnection(connection);
  // A lost connection is restored and the query run again, as every read does.
  for (;;) {
    EnsureConnection(*connection);
    model->SetSelect(TransformSql(select, *connection));
    try {
      model->Open();
      return;
    } catch (const db::SqlError& error) {
      if (!IsConnectionLostError(error, GetServerType(*connection))) throw;
      CloseBeforeReconnect(*connection, error);
    }
  }
}

// The built text is remembered as a side effect, and the filter handlers pass CurrentOrder back in
// as the order of the next query. So searchOrderBy must accept its own result as input. The
// default order is asked for only when no order is given.
QString TfmBaseSearch::BuildOrderBy(const QString& order) {
  CurrentOrder = qdl::searchOrderBy(order, order.isEmpty() ? GetDefaultOrder() : QString());
  return CurrentOrder;
}

// Joins the sorted columns in the order in which they were chosen: Name descending followed by
// City gives "Name Desc, City". Columns whose GetColumnOrder is empty cannot be sorted by the
// server and are passed over; if nothing is left, BuildOrderBy falls back to the default order.
QString TfmBaseSearch::BuildGridOrder() {
  QStringList parts;
  for (const grid::SortItem& item : dxDBGrid->State().SortItems()) {
    const QString text = GetColumnOrder(*item.Column, item.Descending);
    if (!text.isEmpty()) parts << text;
  }
  return BuildOrderBy(parts.join(QStringLiteral(", ")));
}

// Collects the conditions of all filter controls, then adds the quick filter and FixedWhere. With
// Reset, any condition in the controls moves the tree to "*" and the quick filter drops out. If
// the controls are empty, or with Keep, the condition of the current node is joined in.
// CurrentWhere is updated before the query runs.
QString TfmBaseSearch::BuildFilterWhere(qdl::QuickFilterChoice quickFilter) {
  QString where;
  // The screen's fit may have moved a panel's controls into a scroll area.
  for (QWidget* panel : FilterPanels)
    for (QWidget* control :
         qdl::panelContent(panel)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Every other direct child of a panel is offered to GetFilterCondition, which returns an
      // empty text for controls it does not know. Controls nested deeper are not found.
      if (qobject_cast<QToolButton*>(control) || qobject_cast<QLabel*>(control)) continue;
      where = BuildWhereClause(where, GetFilterCondition(control));
    }
  if (quickFilter == qdl::QuickFilterChoice::Reset && !where.isEmpty()) {
    // Moving to "*" would otherwise start a second query from the tree's signal. The old value is
    // restored instead of false, so that a lock held by a caller survives.
    const bool locked = QuickFilterLocked;
    QuickFilterLocked = true;
    cxTQuickFilter->setCurrentItem(AllQuickFilterNode);
    QuickFilterLocked = locked;
  } else if (QTreeWidgetItem* node = cxTQuickFilter->currentItem()) {
    where = BuildWhereClause(node->text(1), where);
  }
  where = BuildWhereClause(FixedWhere, where);
  CurrentWhere = where;
  return where;
}

// Splits the condition into single comparisons and hands each to SetFilterValue, where a derived
// list puts the value into the matching control. The base version of that method ignores them.
void TfmBaseSearch::PresetFilterControls(const QString& where) {
  TSQLWhereParser parser;
  parser.Parse(where);
  for (int i = 0; i < parser.GetCount(); ++i) {
    const TSQLWhereParserEntry entry = parser.GetEntry(i);
    SetFilterValue(entry.Table, entry.Field, entry.Operator, entry.Value);
  }
}

void TfmBaseSearch::sbStartFilterClick() {
  RunQuery(BuildFilterWhere(qdl::QuickFilterChoice::Reset), CurrentOrder);
  pc->setCurrentWidget(tsGrid);
  dxDBGrid->ActiveView()->setFocus();
}

void TfmBaseSearch::cxTQuickFilterFocusedNodeChanged() {
  if (QuickFilterLocked) return;
  RunQuery(BuildFilterWhere(qdl::QuickFilterChoice::Keep), CurrentOrder);
}

void TfmBaseSearch::dxDBGridDataControllerSortingChanged() {
  // Sorting needs a query only in grid mode, where the server orders the rows. Changes made by
  // code under sortLocked_, or before the window is shown, are already covered by the query that
  // StartSearch runs.
  if (sortLocked_ || !dxDBGrid->State().GridMode || !Shown) return;
  const QString order = BuildGridOrder();
  RunQuery(BuildFilterWhere(qdl::QuickFilterChoice::Keep), order);
}

// ---- quick filters and filter panels --------------------------------------------------------

QTreeWidgetItem* TfmBaseSearch::AddQuickFilter(const QString& description, const QString& where,
                                               QTreeWidgetItem* parent) {
  QTreeWidgetItem* node = nullptr;
  // A child goes under its parent, even while that parent is not in the tree yet. Top-level nodes
  // wait in pendingQuickFilters_ during StartSearch. A node created then is deleted again if
  // AdoptQuickFilters finds the tree unchanged, so the returned pointer should not be kept beyond
  // BuildQuickFilters.
  if (parent) {
    node = new QTreeWidgetItem(parent);
  } else if (collectingQuickFilters_) {
    node = new QTreeWidgetItem;
    pendingQuickFilters_.append(node);
  } else {
    node = new QTreeWidgetItem(cxTQuickFilter);
  }
  node->setText(0, description);
  node->setText(1, where);
  return node;
}

// Nodes still waiting belong to this class and must be deleted by hand; those in the tree belong
// to the tree. The signals are blocked because clearing changes the current node, which would
// start a query.
void TfmBaseSearch::ClearQuickFilters() {
  qDeleteAll(pendingQuickFilters_);
  pendingQuickFilters_.clear();
  if (collectingQuickFilters_) return;  // the tree is replaced when the new nodes are complete
  const QSignalBlocker quiet(cxTQuickFilter);
  if (cxTQuickFilter->topLevelItemCount() > 0) cxTQuickFilter->clear();
  AllQuickFilterNode = nullptr;
}

namespace {

// Compares caption, condition and children in their order, down through all levels. A changed
// condition under an unchanged caption therefore still counts as a difference and replaces the
// tree.
bool SameQuickFilter(const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
  if (a->text(0) != b->text(0) || a->text(1) != b->text(1) || a->childCount() != b->childCount())
    return false;
  for (int i = 0; i < a->childCount(); ++i)
    if (!SameQuickFilter(a->child(i), b->child(i))) return false;
  return true;
}

}  // namespace

void TfmBaseSearch::AdoptQuickFilters() {
  // A search started again usually builds the same nodes: the tree then stays as it is, with its
  // focused node.
  bool same = cxTQuickFilter->topLevelItemCount() == pendingQuickFilters_.size();
  for (int i = 0; same && i < pendingQuickFilters_.size(); ++i)
    same = SameQuickFilter(cxTQuickFilter->topLevelItem(i), pendingQuickFilters_[i]);
  const QSignalBlocker quiet(cxTQuickFilter);
  if (same) {
    // The nodes just built are copies of what the tree shows and have no owner, so they are
    // deleted here. In the other branch the tree takes them over.
    qDeleteAll(pendingQuickFilters_);
  } else {
    if (cxTQuickFilter->topLevelItemCount() > 0) cxTQuickFilter->clear();
    cxTQuickFilter->addTopLevelItems(pendingQuickFilters_);
  }
  pendingQuickFilters_.clear();
  // The pointer is set in both cases, since the nodes may have been replaced. It relies on
  // StartSearch adding "*" last.
  const int count = cxTQuickFilter->topLevelItemCount();
  AllQuickFilterNode = count > 0 ? cxTQuickFilter->topLevelItem(count - 1) : nullptr;
}

// Falls back to the collected nodes so that it also has an answer before they have been put into
// the tree for the first time.
QTreeWidgetItem* TfmBaseSearch::GetFirstQuickFilter() const {
  if (cxTQuickFilter->topLevelItemCount() > 0) return cxTQuickFilter->topLevelItem(0);
  return pendingQuickFilters_.isEmpty() ? nullptr : pendingQuickFilters_.constFirst();
}

// A panel registered here is searched by BuildFilterWhere and LimitFilterTexts. Its controls must
// be direct children of the panel's content, as both look no deeper.
void TfmBaseSearch::AddFilterPanel(QWidget* panel) { FilterPanels.append(panel); }

std::pair<QLabel*, TEnhEdit*> TfmBaseSearch::AddFilterEdit(const QString& caption,
                                                           const QString& labelName,
                                                           const QString& editName) {
  auto* label = new QLabel(caption, paFilters);
  label->setObjectName(labelName);
  auto* edit = new TEnhEdit(paFilters);
  edit->setObjectName(editName);
  label->setBuddy(edit);
  QBoxLayout* layout = FilterLine();
  layout->addWidget(label);
  layout->addWidget(edit);
  return {label, edit};
}

// The new edit is stored in the caller's member through the reference and also returned. A date
// filter always shows its button, whatever the argument says. A maxLength of 0 sets no limit here;
// an edit without check mode then gets its limit from LimitFilterTexts. The caption is used only
// when there is a label name.
TEnhEdit* TfmBaseSearch::AddCheckedFilter(TEnhEdit*& target, const char* name,
                                          const char* labelName, const char* caption,
                                          CheckEdit::tCheckMode mode, bool button, int maxLength) {
  target = new TEnhEdit(paFilters);
  target->setObjectName(QString::fromLatin1(name));
  target->SetCheckMode(mode);
  target->SetButtonVisible(button || mode == CheckEdit::cDate);
  if (maxLength > 0) target->setMaxLength(maxLength);
  QBoxLayout* layout = FilterLine();
  if (labelName) {
    auto* label = new QLabel(QString::fromUtf8(caption), paFilters);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setBuddy(target);
    layout->addWidget(label);
  }
  layout->addWidget(target);
  return target;
}

// Until NewFilterLine has been called, controls go into the layout of paFilters itself, which must
// therefore be a QBoxLayout: the cast does not check it. Afterwards they go into the latest line.
QBoxLayout* TfmBaseSearch::FilterLine() {
  return filterLine_ ? filterLine_ : static_cast<QBoxLayout*>(paFilters->layout());
}

void TfmBaseSearch::NewFilterLine() { filterLine_ = qdl::newFilterLine(paFilters); }

// The column name is put together from a fixed prefix and the field, so "Name" becomes
// "dxDBGridName". The grid is notified once, after the last column, and not for each of them.
void TfmBaseSearch::AddListColumns(
    std::initializer_list<std::pair<const char*, const char*>> columns) {
  grid::ViewState& state = dxDBGrid->State();
  for (const auto& [field, caption] : columns)
    state.AddColumn(QStringLiteral("dxDBGrid") + QString::fromLatin1(field),
                    QString::fromLatin1(field), QString::fromUtf8(caption));
  state.NotifyChanged();
}

QString TfmBaseSearch::DateFilterCondition(QWidget* control,
                                           std::initializer_list<DateFilter> filters) {
  // BuildFilterWhere asks about one control at a time, so a filter answers only when its own edit
  // is that control. With a from and a to date, the two calls each return one condition and the
  // caller joins them. Text that is not a valid date adds no condition.
  for (const DateFilter& filter : filters)
    if (HasFilterValue(control, filter.Edit, true) && filter.Edit->GetDateValue().isValid())
      return BuildSqlConditionDate(QString::fromLatin1(filter.Field),
                                   QString::fromLatin1(filter.Operator),
                                   QDateTime(filter.Edit->GetDateValue(), QTime(0, 0)), false);
  return {};
}

QString TfmBaseSearch::FromBusinessYearWhere(const QString& field) {
  return BuildWhereClause(BuildSqlConditionDate(
      field, QStringLiteral(">="), QDateTime(FirstDayOfBusinessYear(), QTime(0, 0)), false));
}

void TfmBaseSearch::PutRowValues(QVariantMap& row,
                                 std::initializer_list<std::pair<const char*, QVariant>> values,
                                 bool onlyPresent) {
  // With onlyPresent, fields missing from the row are skipped and not added, so only values the
  // row already has are replaced.
  for (const auto& [field, value] : values) {
    const QString name = QString::fromLatin1(field);
    if (!onlyPresent || row.contains(name)) row.insert(name, value);
  }
}

QDate TfmBaseSearch::FirstDayOfBusinessYear() { return QDate(qdl::businessYear(), 1, 1); }

// Takes "05.03.2024" as well as "2024-03-05", both meaning 5 March 2024. Anything else, an empty
// text included, gives the first day of the business year, so the result is a usable date in any
// case.
QDate TfmBaseSearch::PresetFilterDate(const QString& value) {
  QDate date = QDate::fromString(value, QStringLiteral("dd.MM.yyyy"));
  if (!date.isValid()) date = QDate::fromString(value, Qt::ISODate);
  return date.isValid() ? date : FirstDayOfBusinessYear();
}

// False for every control but the edit itself, which lets a derived list test its filters one
// after another. asText matters for a typed 0: as text it is a value to filter by, as a number it
// means that no filter is set. Edits of other modes are judged by their text alone.
bool TfmBaseSearch::HasFilterValue(QWidget* control, TEnhEdit* edit, bool asText) {
  if (!edit || control != edit) return false;
  switch (edit->CheckMode()) {
    case CheckEdit::cInteger:
      return asText ? !edit->text().isEmpty() : edit->GetIntValue() != 0;
    case CheckEdit::cReal:
      return asText ? !edit->text().isEmpty() : edit->GetFloatValue() != 0.0;
    default:
      return !edit->text().isEmpty();
  }
}

QString TfmBaseSearch::MakeOrderDescending(const QString& order, bool descending) {
  return descending ? qdl::descendingOrder(order) : order;
}

// ---- virtual steps, base behaviour --------------------------------------------------------------

void TfmBaseSearch::EnableActions(int selectedCount) {
  // Changing needs exactly one row, deleting at least one. With three rows marked, Change is off,
  // Delete depends on the user's right, and OK is on only if the list accepts several.
  acChange->setEnabled(selectedCount == 1 && CanChange);
  acDelete->setEnabled(selectedCount >= 1 && CanDelete);
  acOK->setEnabled(selectedCount == 1 || (selectedCount >= 1 && AcceptSeveral));
}

void TfmBaseSearch::SetFilterValue(const QString&, const QString&, const QString&, const QString&) {
}

void TfmBaseSearch::BuildQuickFilters() { ClearQuickFilters(); }

// The parts are joined without a blank before where, so the statement or the condition must bring
// it. An override should also build its order with BuildOrderBy: it alone sets CurrentOrder, which
// the filter handlers and MarkSortedColumn rely on.
QString TfmBaseSearch::GetSelectSQL(const QString& where, const QString& order) {
  if (SelectStatement.isEmpty()) return {};
  return SelectStatement + where + u' ' + BuildOrderBy(order);
}

QString TfmBaseSearch::GetDefaultOrder() {
  return DataObject ? DataObject->GetTableName() + u'.' + DataObject->VKeyField : QString();
}

QString TfmBaseSearch::GetDefaultFilter() { return {}; }

// The same text serves as part of the ORDER BY and for recognising the sorted column in
// MarkSortedColumn, so an override changes both alike. An empty result takes the column out of
// server sorting.
QString TfmBaseSearch::GetColumnOrder(const grid::Column& column, bool descending) {
  return column.FieldName + (descending ? QStringLiteral(" Desc") : QString());
}

QString TfmBaseSearch::GetFilterCondition(QWidget*) { return {}; }

std::unique_ptr<TBaseParameters> TfmBaseSearch::GetEditParameters(int) { return {}; }

// Writes the record currently held by DataObject into a row, by field name. The fields here are
// those every record object has; a derived list adds its own columns, such as joined texts, in its
// override.
void TfmBaseSearch::UpdateGridRow(QVariantMap& row) {
  if (!DataObject) return;
  const TBaseVKey& object = *DataObject;
  row.insert(KeyFieldName, object.IsAlpha() ? QVariant(object.IDAlpha) : QVariant(object.ID));
  row.insert(object.VKeyField, object.VKey);
  row.insert(object.RVSField, object.RVS);
  row.insert(object.FirmaIDField, BaseConfig.FirmaID);
  if (object.AuditActive) {
    row.insert(QStringLiteral("InsertUser"), object.InsertUser);
    row.insert(QStringLiteral("InsertDate"), object.InsertDate);
    row.insert(QStringLiteral("UpdateUser"), object.UpdateUser);
    row.insert(QStringLiteral("UpdateDate"), object.UpdateDate);
  }
}

void TfmBaseSearch::ShowInternalError(const std::exception& error) {
  qdl::messageDlg(textInternalError_ + QStringLiteral("\r\n") + QString::fromUtf8(error.what()),
                  qdl::MsgDlgType::mtError, qdl::mbOK);
}

// Brings the grid up to date after a save without running the query in full where possible. For a
// changed record (existing) that is not among the loaded rows there is nothing to update and the
// grid stays as it is. A new record is added, which is what the last argument of UpdateRow,
// !existing, asks for.
void TfmBaseSearch::RefreshEditedRow(bool existing) {
  if (grid::MemoryModel* memory = dxDBGrid->MemoryModel()) {
    if (!DataObject || !memoryRowsOpen_) return;
    const QVariant key =
        DataObject->IsAlpha() ? QVariant(DataObject->IDAlpha) : QVariant(DataObject->ID);
    if (existing && memory->RowOfKey(key) < 0) return;
    int row = -1;
    try {
      QVariantMap values;
      UpdateGridRow(values);
      row = memory->UpdateRow(key, values, !existing);
    } catch (const std::exception& error) {
      ShowInternalError(error);
    }
    ShowSavedRow(memory->IndexOfStoreRow(row));
    emit SavedRowPlaced();
    return;
  }
  grid::QueryModel* model = dxDBGrid->QueryModel();
  if (!DataObject || !model->IsOpen()) return;
  const QVariant key =
      DataObject->IsAlpha() ? QVariant(DataObject->IDAlpha) : QVariant(DataObject->ID);
  if (existing && model->RowOfKey(key) < 0) return;
  QVariantMap values;
  try {
    UpdateGridRow(values);
  } catch (const std::exception& error) {
    ShowInternalError(error);
    return;
  }
  // The key and values are copied into the posted call below, because DataObject may already hold
  // another record by the time it runs. The first call shows the row at once, so the list is right
  // even while the transaction is open.
  ShowSavedGridRow(key, existing, values);
  // An edit window saves a record with its details in a transaction of its own, which is still
  // running: a cursor opened in it would close with it. The row written where it stood is placed
  // once the save's call is over (a call posted to the window waits for that).
  if (model->Connection()->inTransaction())
    qdl::postCall(this, [this, key, existing, values] {
      qdl::guarded([&] { ShowSavedGridRow(key, existing, values); });
    });
}

// Can run twice for one save: inside the transaction it only writes the row in place, afterwards
// it puts it where the list's order wants it. SavedRowPlaced is sent only by the run outside the
// transaction, so listeners hear of the final position. If an error leaves row at -1, ShowSavedRow
// gets an invalid index and merely refreshes the actions.
void TfmBaseSearch::ShowSavedGridRow(const QVariant& key, bool existing,
                                     const QVariantMap& values) {
  grid::QueryModel* model = dxDBGrid->QueryModel();
  if (!model->IsOpen()) return;
  // Still in the save's transaction (RefreshEditedRow; or a message of the save waits for an
  // answer when its timer runs).
  const bool inSave = model->Connection()->inTransaction();
  int row = -1;
  try {
    if (inSave) {
      // The row is written where it stands, a new one after the rows fetched.
      row = model->UpdateRow(key, values, !existing);
    } else {
      row = PlaceSavedRow(*model, key, existing);
      if (row >= 0) row = model->UpdateRow(key, values, !existing);
    }
  } catch (const db::SqlError& error) {
    // The operator's stop of the list's run is no internal error.
    if (error.isCancelled())
      qdl::messageDlg(error.message(), qdl::MsgDlgType::mtInformation, qdl::mbOK);
    else
      ShowInternalError(error);
  } catch (const std::exception& error) {
    ShowInternalError(error);
  }
  ShowSavedRow(row >= 0 ? model->index(row, 0) : QModelIndex());
  if (!inSave) emit SavedRowPlaced();
}

// Returns the row to write to, or -1 if there is none. A result equal to rowCount means behind the
// last row: with 200 rows fetched to the end it returns 200, and UpdateRow then adds the record
// there. An unfinished fetch gives -1, since the end of the list is not known.
int TfmBaseSearch::PlaceSavedRow(grid::QueryModel& model, const QVariant& key, bool existing) {
  if (!model.MayHold(key)) {
    // A changed row that left the list's filter keeps its place.
    if (existing) return model.RowOfKey(key);
    // A new one outside it comes last, the rest fetched: the list keeps its rows and its place
    // meanwhile, where running it anew would show its top. It was written after the rows
    // fetched so far.
    model.RemoveRowOfKey(key);
    return grid::fetchToEnd(model) == grid::Fetched::Whole ? model.rowCount() : -1;
  }
  // A row appended after the rows fetched so far would stand in the middle of the list and come
  // again with the rest; a changed row may have moved in the list's order. The list runs anew
  // and fetches up to the row, which is then in it once, at its place.
  const int row = grid::reopenAt(model, key);
  // A new row outside the filter of a query the server cannot nest to ask is added last, every
  // row being there: the server never sends it with them.
  if (row < 0 && !existing && model.AtEnd() && model.FetchFailure().isEmpty())
    return model.rowCount();
  return row;
}

void TfmBaseSearch::ShowSavedRow(const QModelIndex& row) {
  QAbstractItemView* view = dxDBGrid->ActiveView();
  if (row.isValid() && view->selectionModel()) {
    // The written row becomes the focused one, the only one selected, and in sight: a row
    // added at the end or moved by the list's order would otherwise be saved out of view.
    // Its cell in a shown column: the key's in column 0 is hidden, and Qt scrolls to none.
    const QModelIndex shown = row.siblingAtColumn(grid::firstShownColumn(*view));
    view->selectionModel()->setCurrentIndex(
        shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(shown);
    view->setFocus();
  }
  EnableActions(GetSelectedCount());
}

// ---- selection --------------------------------------------------------------------------------

void TfmBaseSearch::SetMultiSelect(bool multi) {
  SetMultiSelect(multi,
                 multi ? qdl::SelectionAccept::SeveralRows : qdl::SelectionAccept::SingleRow);
}

// How many rows can be marked and how many OK accepts are separate settings, which is what
// StartSearch uses while browsing. The three selection actions make sense only with multiple
// selection and are switched along with it.
void TfmBaseSearch::SetMultiSelect(bool multi, qdl::SelectionAccept accept) {
  dxDBGrid->SetMultiSelect(multi);
  for (QAction* action : {acSelectAll, acSelectInvert, acSelectNone}) action->setEnabled(multi);
  AcceptSeveral = accept == qdl::SelectionAccept::SeveralRows;
}

bool TfmBaseSearch::IsMultiSelect() const {
  return dxDBGrid->ActiveView()->selectionMode() == QAbstractItemView::ExtendedSelection;
}

// In memory mode the result is a row of the store and not of the view, because sorting, grouping
// and filtering make the two differ. RowKey expects the same numbering. Without a current row the
// query model branch gives -1.
int TfmBaseSearch::CurrentRow() const {
  const QModelIndex current = dxDBGrid->ActiveView()->currentIndex();
  if (const grid::MemoryModel* memory = dxDBGrid->MemoryModel()) return memory->StoreRow(current);
  return current.isValid() ? current.row() : -1;
}

// From here on OpenQuery loads into the memory model, and the other methods read their rows from
// it. The key field is passed on because SetDataObject may have set it before this model existed.
grid::MemoryModel* TfmBaseSearch::UseMemoryMode() {
  grid::MemoryModel* memory = dxDBGrid->UseMemoryMode();
  memory->KeyFieldName = KeyFieldName;
  return memory;
}

bool TfmBaseSearch::InMemoryMode() const { return dxDBGrid->MemoryModel() != nullptr; }

bool TfmBaseSearch::RowsOpen() const {
  return InMemoryMode() ? memoryRowsOpen_ : dxDBGrid->QueryModel()->IsOpen();
}

QVariant TfmBaseSearch::RowKey(int row) const {
  if (const grid::MemoryModel* memory = dxDBGrid->MemoryModel()) return memory->Key(row);
  return dxDBGrid->QueryModel()->Key(row);
}

// With single selection the focused row counts if it has a key, so the result is 0 or 1. An empty
// list relies on the models returning a null key for row -1.
int TfmBaseSearch::GetSelectedCount() const {
  if (!RowsOpen()) return 0;
  if (IsMultiSelect()) {
    // Group and footer rows of memory mode are no records.
    if (InMemoryMode()) return static_cast<int>(dxDBGrid->SelectedRows().size());
    const QItemSelectionModel* selection = dxDBGrid->ActiveView()->selectionModel();
    return selection ? static_cast<int>(selection->selectedRows().size()) : 0;
  }
  return RowKey(CurrentRow()).isNull() ? 0 : 1;
}

// The list is emptied first, so a false result goes with an empty list and never with leftovers of
// the caller. Rows without a key are left out, which can make the list shorter than the selection.
bool TfmBaseSearch::GetSelectedIDs(QStringList& list) const {
  list.clear();
  if (!RowsOpen()) return false;
  if (IsMultiSelect()) {
    for (const int row : dxDBGrid->SelectedRows()) {
      const QVariant key = RowKey(row);
      if (!key.isNull()) list << KeyText(key);
    }
    return !list.isEmpty();
  }
  const QVariant key = RowKey(CurrentRow());
  if (!key.isNull()) list << KeyText(key);
  return !list.isEmpty();
}

QStringList TfmBaseSearch::GetSelectedIDs() const {
  QStringList list;
  GetSelectedIDs(list);
  return list;
}

bool TfmBaseSearch::GetAllIDs(QStringList& list) {
  list = AllIDs().value_or(QStringList());
  return !list.isEmpty();
}

// An empty list means that there are no rows, nullopt that the fetch did not reach the end and the
// keys would be incomplete. GetAllIDs turns both into false; callers that must tell them apart use
// this method. In memory mode only the rows passing the grid's own filter count.
std::optional<QStringList> TfmBaseSearch::AllIDs() {
  QStringList list;
  if (const grid::MemoryModel* memory = dxDBGrid->MemoryModel()) {
    if (!memoryRowsOpen_) return list;
    for (const int row : memory->VisibleRows()) {
      const QVariant key = memory->Key(row);
      if (!key.isNull()) list << KeyText(key);
    }
    return list;
  }
  grid::QueryModel* model = dxDBGrid->QueryModel();
  if (!model->IsOpen()) return list;
  if (!FetchAllRows()) return std::nullopt;
  for (int row = 0; row < model->rowCount(); ++row) {
    const QVariant key = model->Key(row);
    if (!key.isNull()) list << KeyText(key);
  }
  return list;
}

// Fills just the output that fits the key type; the other keeps its mark for no record, -1 or an
// empty text. Callers test for these marks, as acViewExecute does.
void TfmBaseSearch::GetSelectedKey(int& id, QString& idAlpha) const {
  id = -1;
  idAlpha.clear();
  if (!RowsOpen()) return;
  // Of several selected rows the focused one, which the keys moved to.
  const QVariant key = RowKey(IsMultiSelect() ? dxDBGrid->FocusedSelectedRow() : CurrentRow());
  if (key.isNull()) return;
  if (IsAlphaKey())
    idAlpha = KeyText(key);
  else
    id = key.toInt();
}

QAction* TfmBaseSearch::AddListAction(const char* name, const char* caption,
                                      std::function<void()> handler, QMenu* menu) {
  auto* action = new QAction(QString::fromUtf8(caption), this);
  action->setObjectName(QString::fromLatin1(name));
  if (menu) menu->addAction(action);
  // Also registering the action with the window keeps its shortcut working when no menu is given.
  // The window is its parent and deletes it.
  addAction(action);
  connect(action, &QAction::triggered, this,
          [handler = std::move(handler)] { qdl::guarded(handler); });
  return action;
}

void TfmBaseSearch::MailMergeAllRows(const QString& keyColumn) {
  QStringList ids;
  if (!GetAllIDs(ids)) return;
  qdl::showMailMerge(qdl::buildIdListCondition(keyColumn, ids));
}

void TfmBaseSearch::MailMergeMarkedRows(const QString& keyColumn, const QString& condition) {
  QStringList ids;
  // With nothing marked, the condition asks for key -1, the value this class uses for no record.
  // So the mail merge still opens, but isn't widened to all rows, as it would be with an empty
  // condition.
  const QString marked = GetSelectedIDs(ids) ? qdl::buildIdListCondition(keyColumn, ids)
                                             : BuildSqlEqualsInt(keyColumn, -1);
  qdl::showMailMerge(BuildWhereClause(marked, condition));
}

void TfmBaseSearch::AddMailMergeActions(QAction*& allRows, const char* allCaption,
                                        QAction*& markedRows, const char* markedCaption,
                                        const QString& keyColumn, QMenu* menu) {
  allRows = AddListAction(
      "AcSeriendokument", allCaption, [this, keyColumn] { MailMergeAllRows(keyColumn); }, menu);
  markedRows = AddListAction(
      "AcSeriendruckSelected", markedCaption, [this, keyColumn] { MailMergeMarkedRows(keyColumn); },
      menu);
}

int TfmBaseSearch::GetSelectedID() const {
  int id = -1;
  QString idAlpha;
  GetSelectedKey(id, idAlpha);
  return id;
}

QString TfmBaseSearch::GetSelectedIDAlpha() const {
  int id = -1;
  QString idAlpha;
  GetSelectedKey(id, idAlpha);
  return idAlpha;
}

// Without a data object the key type is unknown, and keys are then handled as text, which fits
// both kinds.
bool TfmBaseSearch::IsAlphaKey() const { return !DataObject || DataObject->IsAlpha(); }

// The result -1 means that the number is unknown because the fetch stopped early. acCountExecute
// then shows no count instead of a wrong one.
int TfmBaseSearch::CountAllRows() {
  if (const grid::MemoryModel* memory = dxDBGrid->MemoryModel())
    return memoryRowsOpen_ ? memory->FilteredRowCount() : 0;
  grid::QueryModel* model = dxDBGrid->QueryModel();
  if (!model->IsOpen()) return 0;
  return FetchAllRows() ? model->rowCount() : -1;
}

// Tells whether the grid now holds the complete result, which callers must check before acting on
// all rows. With nothing to fetch, in memory mode or without an open query, it is true. Only a
// stop by the user is reported here; other incomplete fetches just give false.
bool TfmBaseSearch::FetchAllRows() {
  grid::QueryModel* model = dxDBGrid->QueryModel();
  if (InMemoryMode() || !model->IsOpen()) return true;
  const grid::Fetched fetched = grid::fetchToEnd(*model);
  if (fetched == grid::Fetched::Stopped)
    qdl::messageDlg(db::stoppedCall().message(), qdl::MsgDlgType::mtInformation, qdl::mbOK);
  return fetched == grid::Fetched::Whole;
}

void TfmBaseSearch::dxDBGridSelectionChanged() {
  if (!selectionLocked_) EnableActions(GetSelectedCount());
}

// ---- record actions ---------------------------------------------------------------------------

bool TfmBaseSearch::PositionObject(const QString& key) {
  // Needs a data object. Returns false when the record can no longer be found, for instance
  // because another user deleted it. Number keys come as text; one that cannot be converted is
  // looked up as -1.
  if (DataObject->IsAlpha()) {
    auto* alpha = dynamic_cast<TBaseVKeyAlpha*>(DataObject);
    return alpha && alpha->FindByIDAlpha(key);
  }
  bool ok = false;
  const int id = key.toInt(&ok);
  return DataObject->FindByID(ok ? id : -1);
}

void TfmBaseSearch::acNewExecute() {
  if (DataObject) DataObject->ShowEditForm(TEditMode::emNew, SelectMode, GetEditParameters(0));
}

void TfmBaseSearch::acChangeExecute() {
  if (!DataObject) return;
  int id = -1;
  QString idAlpha;
  GetSelectedKey(id, idAlpha);
  if (DataObject->IsAlpha())
    DataObject->SetIDAlpha(idAlpha);
  else
    DataObject->SetID(id);
  DataObject->ShowEditForm(TEditMode::emChange, SelectMode, GetEditParameters(2));
}

void TfmBaseSearch::acViewExecute() {
  // The double click calls this method directly, past the action, so the enabled state has to be
  // checked here too.
  if (!acView->isEnabled() || !DataObject) return;
  int id = -1;
  QString idAlpha;
  GetSelectedKey(id, idAlpha);
  if (DataObject->IsAlpha() ? idAlpha.isEmpty() : id == -1) return;
  if (DataObject->IsAlpha())
    DataObject->SetIDAlpha(idAlpha);
  else
    DataObject->SetID(id);
  DataObject->ShowEditForm(TEditMode::emView, false, GetEditParameters(0));
}

void TfmBaseSearch::acOKExecute() {
  if (!acOK->isEnabled()) return;
  QStringList keys;
  if (!GetSelectedIDs(keys)) return;
  // In single selection the data object is moved to the chosen record, where the caller finds it.
  // With multiple selection no single record stands for the choice, and the keys are read from the
  // selection. The result is set before close, because closing ends the modal loop and ShowModal
  // then returns it.
  if (!IsMultiSelect() && DataObject) PositionObject(keys.constFirst());
  ModalResult = qdl::mrOk;
  close();
}

void TfmBaseSearch::acCancelExecute() {
  if (SelectMode) ModalResult = qdl::mrCancel;
  close();
}

void TfmBaseSearch::acDeleteExecute() {
  if (!DataObject) return;
  const int count = GetSelectedCount();
  const QString question =
      count == 1 ? textDeleteOne_
                 : QString(textDeleteMany_).replace(QLatin1String("%d"), QString::number(count));
  if (qdl::messageDlg(question, qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo) !=
      qdl::mrYes)
    return;
  QStringList keys;
  if (GetSelectedIDs(keys)) {
    // All or nothing: one transaction for every row of the action.
    TBaseResult code = TBaseResult::bcUnknownError;
    try {
      // The connection is checked before the transaction begins, as a reconnect later on would
      // lose the work already done in it.
      DataObject->CheckConnection();
      code = DataObject->StartTransaction();
      for (const QString& key : keys) {
        if (code != TBaseResult::bcOK) break;
        // A record that cannot be found counts as an error and ends the loop. With three keys and
        // the second one missing, the first is deleted, the second sets bcRecordChanged, the third
        // is not tried, and EndTransaction receives the error code.
        code = PositionObject(key) ? DataObject->DeleteData() : TBaseResult::bcRecordChanged;
      }
    } catch (const std::exception&) {
      code = TBaseResult::bcUnknownError;
    }
    // The result is taken over because ending the transaction can fail as well. Only after it
    // reports success do the rows leave the grid.
    code = DataObject->EndTransaction(code);
    if (code == TBaseResult::bcOK)
      RemoveSelectedRows(keys);
    else
      ShowDeleteFailure(code);
  }
  EnableActions(GetSelectedCount());
}

// Takes the deleted rows out of the loaded ones, so no query is needed and the list keeps its
// place. The keys come as text and are turned back into the type the models hold. The row that is
// current afterwards becomes the only one selected; setting the actions is left to the caller, as
// the selection signals are held back.
void TfmBaseSearch::RemoveSelectedRows(const QStringList& keys) {
  selectionLocked_ = true;
  if (grid::MemoryModel* memory = dxDBGrid->MemoryModel()) {
    for (const QString& key : keys)
      memory->RemoveRowOfKey(IsAlphaKey() ? QVariant(key) : QVariant(key.toInt()));
    memory->Rebuild();
  } else {
    for (const QString& key : keys)
      dxDBGrid->QueryModel()->RemoveRowOfKey(IsAlphaKey() ? QVariant(key) : QVariant(key.toInt()));
  }
  QAbstractItemView* view = dxDBGrid->ActiveView();
  const QModelIndex current = view->currentIndex();
  if (current.isValid() && view->selectionModel())
    view->selectionModel()->select(current,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  selectionLocked_ = false;
}

void TfmBaseSearch::ShowDeleteFailure(TBaseResult code) {
  QString text = textDeleteFailed_;
  // A foreign key error gets a text telling the user that other entries still need these. The
  // custom text is used only if there is one, so the message is not empty.
  if (code == TBaseResult::bcForeignKey)
    text = textForeignKey_;
  else if (code == TBaseResult::bcCustomError && !CustomErrorText.isEmpty())
    text = CustomErrorText;
  qdl::messageDlg(text, qdl::MsgDlgType::mtError, qdl::mbOK);
}

void TfmBaseSearch::acCountExecute() {
  const int count = CountAllRows();
  if (count < 0) return;
  qdl::messageDlg(QString(textCounted_).replace(QLatin1String("%D"), QString::number(count)),
                  qdl::MsgDlgType::mtInformation, qdl::mbOK);
}

void TfmBaseSearch::acPrintExecute() { grid::printView(*dxDBGrid, windowTitle()); }

void TfmBaseSearch::acExportExecute() { grid::exportViewAs(*dxDBGrid, this); }

void TfmBaseSearch::acSelectAllExecute() {
  // Selecting covers loaded rows only, so the rest is fetched first. After a stop nothing is
  // selected, rather than a part that looks like all.
  if (FetchAllRows()) dxDBGrid->SelectAll();
}

void TfmBaseSearch::acSelectNoneExecute() { dxDBGrid->ClearSelection(); }

void TfmBaseSearch::acSelectInvertExecute() {
  if (const grid::MemoryModel* memory = dxDBGrid->MemoryModel()) {
    // SelectedRows gives store rows, so the comparison uses those and only the result is mapped to
    // view positions. Rows without a position in the view at the moment yield an invalid index and
    // stay unselected.
    std::set<int> selected;
    for (const int row : dxDBGrid->SelectedRows()) selected.insert(row);
    QItemSelection selection;
    for (const int row : memory->VisibleRows()) {
      if (selected.count(row)) continue;
      const QModelIndex shown = memory->IndexOfStoreRow(row);
      if (shown.isValid())
        selection.select(shown, shown.sibling(shown.row(), memory->columnCount() - 1));
    }
    dxDBGrid->ActiveView()->selectionModel()->select(
        selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return;
  }
  grid::QueryModel* model = dxDBGrid->QueryModel();
  // Rows not fetched yet would count as unselected and be missing from the result, so all must be
  // there first. Of rows 0 to 4 with 1 and 3 marked, this leaves 0, 2 and 4 marked.
  if (!model->IsOpen() || !FetchAllRows()) return;
  std::set<int> selected;
  for (const int row : dxDBGrid->SelectedRows()) selected.insert(row);
  QItemSelection selection;
  for (int row = 0; row < model->rowCount(); ++row)
    if (!selected.count(row))
      selection.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
  dxDBGrid->ActiveView()->selectionModel()->select(
      selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TfmBaseSearch::acConfigGridLayoutExecute() { dxDBGrid->ShowCustomization(); }

void TfmBaseSearch::acManageGridLayoutExecute() {
  qdl::searchLayoutStore().ManageLayouts(this, dxDBGrid->State(), DesignLayout, ActiveLayoutID);
}

// ---- keys and mouse -----------------------------------------------------------------------------

void TfmBaseSearch::dxDBGridDblClick() {
  // Enter in the grid comes here as well, so both do the same: choose the record in select mode,
  // otherwise change or view it as configured.
  if (SelectMode)
    acOKExecute();
  else if (BaseConfig.DoubleClickChanges)
    acChangeExecute();
  else
    acViewExecute();
}

bool TfmBaseSearch::FormKeyDown(QKeyEvent* event) {
  return TfmBase::FormKeyDown(event) || FormKeyPress(event);
}

bool TfmBaseSearch::FormKeyPress(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    QWidget* focused = QApplication::focusWidget();
    if (focused && dxDBGrid->isAncestorOf(focused))
      dxDBGridDblClick();
    else if (focused && paFilters->isAncestorOf(focused))
      sbStartFilter->click();
    // Enter is consumed wherever the focus is, even when neither the grid nor the standard filter
    // panel has it.
    return true;
  }
  if (key == Qt::Key_Escape && (SelectMode || BaseConfig.EscClosesOverviews)) {
    acCancelExecute();
    return true;
  }
  // Alt+Ä, the accelerator of "&Ändern".
  if (key == Qt::Key_Adiaeresis && event->modifiers().testFlag(Qt::AltModifier)) {
    if (acChange->isEnabled()) acChangeExecute();
    return true;
  }
  return false;
}

bool TfmBaseSearch::eventFilter(QObject* watched, QEvent* event) {
  // The filter can be called before the grid exists, hence the test. Mouse and wheel events of an
  // item view arrive at its viewport, so that is the object to compare with.
  QAbstractItemView* view = dxDBGrid ? dxDBGrid->ActiveView() : nullptr;
  if (view && watched == view->viewport()) {
    if (event->type() == QEvent::Wheel) {
      // If the handler throws inside guarded, this stays false and the view scrolls by itself.
      bool handled = false;
      qdl::guarded(
          [&] { handled = GridMouseWheel(static_cast<QWheelEvent*>(event)->angleDelta().y()); });
      return handled;
    }
    if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const auto held = Qt::ControlModifier | Qt::AltModifier;
      // Both modifiers must be held: with Ctrl alone the masked value differs from held and the
      // click opens the popup menu as usual.
      if (mouse->button() == Qt::RightButton && (mouse->modifiers() & held) == held) {
        int id = -1;
        QString idAlpha;
        GetSelectedKey(id, idAlpha);
        qdl::messageDlg(QStringLiteral("ID = ") + (IsAlphaKey() ? idAlpha : QString::number(id)),
                        qdl::MsgDlgType::mtInformation, qdl::mbOK);
        return true;
      }
    }
  }
  return TfmBase::eventFilter(watched, event);
}

// In grid mode the wheel moves the focused row by one for each event instead of scrolling. A
// negative delta goes down: from row 5, -120 leads to 6. The event counts as handled even at
// either end of the list, so the view does not scroll on its own.
bool TfmBaseSearch::GridMouseWheel(int delta) {
  // Memory mode scrolls as any view does: its rows are all there.
  if (InMemoryMode()) return false;
  grid::QueryModel* model = dxDBGrid->QueryModel();
  QAbstractItemView* view = dxDBGrid->ActiveView();
  if (delta == 0 || !view->selectionModel()) return true;
  const int row = CurrentRow();
  int target = row < 0 ? 0 : row + (delta > 0 ? -1 : 1);
  // At the last loaded row the next packet is fetched before the limit is tested. With 64 rows
  // loaded and row 63 current, the target 64 becomes reachable this way; if nothing more comes,
  // the row stays where it is.
  if (target >= model->rowCount() && model->canFetchMore({})) model->fetchMore({});
  if (target < 0 || target >= model->rowCount()) return true;
  const std::vector<int> selected = dxDBGrid->SelectedRows();
  // The selection moves along only if it is empty or consists of the focused row alone. Rows the
  // user has marked stay marked while the focus passes over them.
  const bool follows = selected.empty() || (selected.size() == 1 && selected.front() == row);
  selectionLocked_ = true;
  view->selectionModel()->setCurrentIndex(
      model->index(target, 0), follows
                                   ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                   : QItemSelectionModel::NoUpdate);
  selectionLocked_ = false;
  view->scrollTo(model->index(target, 0));
  EnableActions(GetSelectedCount());
  return true;
}
