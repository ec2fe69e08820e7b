#pragma once
// The search list of a record class and the base of the overview windows built on a query: the
// rows of one SELECT in a grid in grid mode (packets of rows, sorted by the server), narrowed by
// the filter controls of the filter panels and by a tree of quick filters, with the record
// actions New, Change, View, Delete and, when opened to choose records, Select and Close. It
// counts, prints and exports the grid and applies the operator's rights of the record class.
//
// A derived list adds its columns to dxDBGrid and its filter controls to paFilters in its
// constructor, then calls FormCreate(); it sets SelectStatement or answers GetSelectSQL and,
// where it has them, GetFilterCondition, SetFilterValue and BuildQuickFilters.

#include "framework/data/uBaseTypes.h"
#include "framework/data/uFormInterfaces.h"
#include "framework/ui/FrameworkForm.h"
#include "framework/ui/ModalLoop.h"
#include "framework/ui/fBase.h"
#include "framework/ui/uEnhEditParse.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

class QAction;
class QBoxLayout;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QModelIndex;
class QSplitter;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TEnhEdit;

namespace Ui {
class fmBaseSearch;
}

namespace db {
class Connection;
}

namespace grid {
class Column;
class MemoryModel;
class QueryModel;
class View;
}  // namespace grid

namespace qdl {

// Whether acOK accepts several selected rows.
enum class SelectionAccept { SingleRow, SeveralRows };
// Whether a filter start keeps the focused quick filter or moves it back to "*".
enum class QuickFilterChoice { Reset, Keep };

}  // namespace qdl

class TfmBaseSearch : public qdl::FrameworkForm<TfmBase, qdl::SearchForm> {
  Q_OBJECT

 signals:
  // A saved record's row stands at its place in the list (a grid-mode list's after the save's
  // transaction), focused and selected.
  void SavedRowPlaced();

 public:
  explicit TfmBaseSearch(QWidget* parent = nullptr);
  ~TfmBaseSearch() override;

  // qdl::SearchForm
  void ShowNonModal() override;
  int ShowModal() override;
  void Release() override;
  bool IsBeingDestroyed() const override { return beingDestroyed_; }
  void SetDataObject(TBaseVKey* dataObject) override;
  void SetSelectMode(bool select) override { SelectMode = select; }
  void StartSearch(const QString& presetWhere, const QString& fixedWhere) override;
  void SetMultiSelect(bool multi) override;
  QStringList GetSelectedIDs() const override;
  void RefreshEditedRow(bool existing) override;

  void FormCreate() override;
  void FormShow() override;
  void FormClose(QCloseEvent* event) override;
  void FormDestroy() override;
  bool FormKeyDown(QKeyEvent* event) override;

  // Virtual steps of the list (see the class comment).
  virtual void EnableActions(int selectedCount);
  virtual void SetFilterValue(const QString& table, const QString& field, const QString& op,
                              const QString& value);
  virtual void BuildQuickFilters();
  // The complete SELECT: select list, FROM part, `where` and BuildOrderBy(order); by default
  // SelectStatement followed by those, nothing without one.
  virtual QString GetSelectSQL(const QString& where, const QString& order);
  virtual QString GetDefaultOrder();
  // The filter of a list opened without a preset.
  virtual QString GetDefaultFilter();
  virtual QString GetColumnOrder(const grid::Column& column, bool descending);
  virtual QString GetFilterCondition(QWidget* control);
  // The record object's values for its grid row (field name -> value); only fields of the result
  // are written.
  virtual void UpdateGridRow(QVariantMap& row);
  // Start parameters of the edit window: mode 0 for New and View, 2 for Change.
  virtual std::unique_ptr<TBaseParameters> GetEditParameters(int mode);
  virtual void OpenQuery(const QString& where, const QString& order);

  // Loads every row of the query into the grid's in-memory model instead of grid mode: sorting,
  // grouping and footer sums then work on the rows in memory. Call in the constructor.
  grid::MemoryModel* UseMemoryMode();
  bool InMemoryMode() const;
  // An overview that fills the in-memory grid itself (its own OpenQuery) says whether the rows
  // of its last query are there, so that the keys and counts of the rows are taken from them.
  void SetMemoryRowsOpen(bool open) { memoryRowsOpen_ = open; }

  void SetMultiSelect(bool multi, qdl::SelectionAccept accept);
  QString BuildOrderBy(const QString& order);
  QString BuildGridOrder();
  QString BuildFilterWhere(qdl::QuickFilterChoice quickFilter);
  void PresetFilterControls(const QString& where);
  void RunQuery(const QString& where, const QString& order);
  QTreeWidgetItem* AddQuickFilter(const QString& description, const QString& where,
                                  QTreeWidgetItem* parent = nullptr);
  void ClearQuickFilters();
  QTreeWidgetItem* GetFirstQuickFilter() const;
  void AddFilterPanel(QWidget* panel);
  // Adds a text filter with its caption to paFilters (the label named `labelName` is the
  // edit's buddy); the list's FormCreate keeps both.
  std::pair<QLabel*, TEnhEdit*> AddFilterEdit(const QString& caption, const QString& labelName,
                                              const QString& editName);
  // Adds a checked filter edit named `name` to paFilters, after its caption unless `labelName`
  // is null (the label is the edit's buddy); date edits and `button` show the edit's button, a
  // `maxLength` above 0 limits the text.
  TEnhEdit* AddCheckedFilter(TEnhEdit*& target, const char* name, const char* labelName,
                             const char* caption, CheckEdit::tCheckMode mode, bool button = false,
                             int maxLength = 0);
  // The filters added after it go on a line below the ones so far (qdl::newFilterLine).
  void NewFilterLine();
  // The list's own grid columns (field, caption) after the framework's, named "dxDBGrid<field>".
  void AddListColumns(std::initializer_list<std::pair<const char*, const char*>> columns);
  // A date filter edit with the column it compares and how.
  struct DateFilter {
    TEnhEdit* Edit;
    const char* Field;
    const char* Operator;
  };
  // For GetFilterCondition: the condition (the day, without time) of the filter in `filters`
  // that `control` is, when it holds a date; empty otherwise.
  static QString DateFilterCondition(QWidget* control, std::initializer_list<DateFilter> filters);
  // For GetDefaultFilter: the WHERE clause of the rows whose date `field` falls on the first day
  // of the business year or later.
  static QString FromBusinessYearWhere(const QString& field);
  // For UpdateGridRow: the saved record's values into the grid row; with `onlyPresent` only
  // into fields the row already holds.
  static void PutRowValues(QVariantMap& row,
                           std::initializer_list<std::pair<const char*, QVariant>> values,
                           bool onlyPresent);
  // 1 January of the business year, where the date lists open.
  static QDate FirstDayOfBusinessYear();
  // The date of a stored filter (German or ISO form), else FirstDayOfBusinessYear().
  static QDate PresetFilterDate(const QString& value);
  // For GetFilterCondition: whether `control` is `edit` and holds a value (integer and real
  // edits: a value other than 0, or any text with `asText`).
  static bool HasFilterValue(QWidget* control, TEnhEdit* edit, bool asText);
  // For GetColumnOrder of computed columns.
  static QString MakeOrderDescending(const QString& order, bool descending);

  // Adds an action of the list named `name` (to `menu` unless null) that runs `handler`, its
  // errors shown.
  QAction* AddListAction(const char* name, const char* caption, std::function<void()> handler,
                         QMenu* menu);
  template <class List>
  void AddListAction(QAction*& target, const char* name, const char* caption,
                     void (List::*handler)(), QMenu* menu) {
    auto* list = static_cast<List*>(this);
    target = AddListAction(
        name, caption, [list, handler] { (list->*handler)(); }, menu);
  }
  // The mail merge over every row of the result, named by their keys in `keyColumn` (chunked IN
  // lists); nothing without rows.
  void MailMergeAllRows(const QString& keyColumn);
  // The mail merge over the marked rows (none without a marked row), narrowed by `condition`
  // where one is given.
  void MailMergeMarkedRows(const QString& keyColumn, const QString& condition = QString());
  // The list's two mail merges by the keys in `keyColumn`: "AcSeriendokument" over every row
  // (MailMergeAllRows) and "AcSeriendruckSelected" over the marked ones (MailMergeMarkedRows).
  void AddMailMergeActions(QAction*& allRows, const char* allCaption, QAction*& markedRows,
                           const char* markedCaption, const QString& keyColumn, QMenu* menu);

  int GetSelectedCount() const;
  bool GetSelectedIDs(QStringList& list) const;
  // Every key of the list, fetched to its end; false when there is none or the fetch stopped.
  bool GetAllIDs(QStringList& list);
  // Every key of the list, fetched to its end: an empty list where it has no rows, nothing where
  // the fetch stopped or failed (told as FetchAllRows tells it).
  std::optional<QStringList> AllIDs();
  int GetSelectedID() const;
  QString GetSelectedIDAlpha() const;
  void GetSelectedKey(int& id, QString& idAlpha) const;
  bool IsMultiSelect() const;
  // The rows of the list, fetched to its end; -1 when the fetch stopped or failed.
  int CountAllRows();
  // Fetches a grid-mode list to its end (after a moment under the progress window); false when
  // the operator stopped it (told as a stop) or a fetch failed, now or before (told as the
  // grid's failure). The rows fetched stay either way.
  bool FetchAllRows();
  // The row of the grid that the current row of the result is (-1 when none).
  int CurrentRow() const;

  // Handlers.
  void sbStartFilterClick();
  void cxTQuickFilterFocusedNodeChanged();
  void dxDBGridDblClick();
  void dxDBGridSelectionChanged();
  void dxDBGridDataControllerSortingChanged();
  bool FormKeyPress(QKeyEvent* event);
  void acNewExecute();
  void acChangeExecute();
  void acDeleteExecute();
  // Choose: positions the record on the selected row and closes the list with OK.
  virtual void acOKExecute();
  void acCancelExecute();
  void acCountExecute();
  void acPrintExecute();
  void acViewExecute();
  void acExportExecute();
  void acSelectAllExecute();
  void acSelectInvertExecute();
  void acSelectNoneExecute();
  void acConfigGridLayoutExecute();
  void acManageGridLayoutExecute();

  bool SelectMode = false;
  // The list's statement up to its WHERE part, for lists whose statement does not change.
  QString SelectStatement;
  QString KeyFieldName = QStringLiteral("ID");
  bool CanNew = true;
  bool CanChange = true;
  bool CanDelete = true;
  bool CanView = true;
  bool CanPrint = true;
  bool AcceptSeveral = false;
  QString FixedWhere;
  QString CurrentWhere;
  QString CurrentOrder;
  QList<QWidget*> FilterPanels;
  QTreeWidgetItem* AllQuickFilterNode = nullptr;
  bool QuickFilterLocked = false;
  QStringList DesignLayout;
  int ActiveLayoutID = -1;
  int ModalResult = 0;

  // Components.
  QWidget* paButton;
  QToolButton* sbNew;
  QToolButton* sbChange;
  QToolButton* sbDelete;
  QWidget* paButtonsRightSide;
  QToolButton* sbCancel;
  QToolButton* sbOK;
  QToolButton* sbView;
  QGroupBox* gbFilterPanelContainer;
  QWidget* paFilters;
  QWidget* paFilterButtonContainer;
  QToolButton* sbStartFilter;
  QTabWidget* pc;
  QWidget* tsGrid;
  QWidget* paDaten;
  QTreeWidget* cxTQuickFilter;
  QSplitter* spQuickFilter;
  QWidget* paFilterPanelSpacer;
  grid::View* dxDBGrid;
  QMenuBar* MainMenu;
  QMenu* mAktionen;
  QMenu* mBearbeiten;
  QMenu* pmGrid;
  QAction* pmTrennerStandardActions;
  QAction* acNew;
  QAction* acChange;
  QAction* acDelete;
  QAction* acOK;
  QAction* acCancel;
  QAction* acCount;
  QAction* acPrint;
  QAction* acView;
  QAction* acExport;
  QAction* acSelectAll;
  QAction* acSelectInvert;
  QAction* acSelectNone;
  QAction* acConfigGridLayout;
  QAction* acManageGridLayout;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Appends to `parent` what `item` is (the same action, or a sub-menu copied recursively).
  void CopyMenuItem(QAction* item, QMenu* parent);
  void PlaceFilterPanel();
  // Puts the collected top-level quick filters into the tree (keeps the tree when they equal it).
  void AdoptQuickFilters();
  // Limits the text filter fields of the panels to their columns' lengths (once).
  void LimitFilterTexts(db::Connection* connection);
  void MarkSortedColumn();
  void SelectCurrentRow();
  // "In der Übersicht ist ein interner Fehler aufgetreten:" and what went wrong.
  void ShowInternalError(const std::exception& error);
  // Writes the saved record into its row of the grid-mode list and shows it there.
  void ShowSavedGridRow(const QVariant& key, bool existing, const QVariantMap& values);
  // Where the saved row stands in the grid-mode list, fetched up to it; -1 where it is not to
  // be shown (the operator stopped the fetch, a changed row left the list). Throws db::SqlError.
  int PlaceSavedRow(grid::QueryModel& model, const QVariant& key, bool existing);
  // The row of the record just saved: focused, the only one selected, scrolled into sight.
  void ShowSavedRow(const QModelIndex& row);
  void RemoveSelectedRows(const QStringList& keys);
  bool IsAlphaKey() const;
  bool RowsOpen() const;
  // The key of a row as SelectedRows and CurrentRow name it (grid mode: the row of the result;
  // memory mode: the stored row); null when there is none.
  QVariant RowKey(int row) const;
  bool PositionObject(const QString& key);
  void ShowDeleteFailure(TBaseResult code);
  bool GridMouseWheel(int delta);

  QBoxLayout* FilterLine();
  std::unique_ptr<Ui::fmBaseSearch> ui_;
  qdl::ModalLoop modalLoop_;
  QBoxLayout* filterLine_ = nullptr;  // the line filters are added to; null: paFilters' row
  bool beingDestroyed_ = false;
  bool sortLocked_ = false;
  bool formDestroyed_ = false;
  bool collectingQuickFilters_ = false;
  bool filterTextsLimited_ = false;
  QList<QTreeWidgetItem*> pendingQuickFilters_;
  bool selectionLocked_ = false;
  bool memoryRowsOpen_ = false;  // memory mode: the last query loaded its rows

  QString textDeleteOne_;
  QString textDeleteMany_;
  QString textInternalError_;
  QString textCounted_;
  QString textDeleteFailed_;
  QString textForeignKey_;
};
