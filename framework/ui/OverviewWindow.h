#pragma once
// The base of the overview windows that read one statement into a grid in memory: the menu
// "Aktionen", a row of filters ending in "Filter anwenden", the grid with its columns, group
// footers and several selected rows, and the actions every overview shares (qdl::OverviewActions:
// layout, print, export, filter presets, open and close all groups). The window keeps its size,
// frees itself when closed and stores its grid layout when it goes.
//
// A derived overview, in its constructor: puts its controls into Filters(), calls FinishFilters()
// and SetFields() (or SetColumns()), adds its own actions to mAktionen after the shared ones
// (Overview->AcOeffnen where it shows it) and calls FormCreate() last. It answers SelectSql (the
// statement of the current filter) and, unless its columns say where they are read from,
// ReadRows (the grid rows of the result).

#include "framework/ui/FilterRow.h"
#include "framework/ui/fBaseChecks.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QToolButton;

namespace db {
class Connection;
class Statement;
}  // namespace db

namespace grid {
class MemoryModel;
class View;
}  // namespace grid

namespace qdl {

class OverviewActions;

// One column of an overview's grid, in field order.
struct OverviewField {
  const char* Field;
  const char* Caption;
  bool Visible = true;
  // The display format, none when empty; "money" for money, "duration" for minutes as "hh:mm".
  const char* Format = "";
};

// How a column of the result becomes a grid value.
enum class OverviewValue {
  Int,  // 0 for NULL
  Text,
  Double,
  Date,     // a date, or nothing
  Minutes,  // minutes ("duration" columns show "hh:mm"), nothing when not above 0
  Year,     // the year of a date, or nothing
  Convert,  // the column's own function of the value (OverviewColumn::Convert)
  Pick,     // the window's own reading (PickValue)
};

// One field of the result in grid column order, and the column it is read from.
struct OverviewColumn {
  OverviewField Field;
  const char* Source;
  OverviewValue Kind = OverviewValue::Text;
  QVariant (*Convert)(const QVariant& value) = nullptr;
};

class OverviewWindow : public TfmBaseChecks {
  Q_OBJECT

 public:
  // `formClass` is the registered class name ("TfmX"); the window's object name is "fmX".
  OverviewWindow(const QString& formClass, const QString& caption, QWidget* parent);
  ~OverviewWindow() override;

  // Every choice list of the filter row at its first entry (without starting the filter), then
  // the stored grid layout and the operator's standard preset.
  void FormCreate() override;
  // Stores the grid layout (once).
  void FormDestroy() override;

  // "Filter anwenden": the rows of SelectSql; a failing statement leaves the list empty and
  // shows its error.
  void sbStartFilterClick();
  // The keys (first field) of every row of the result, also the rows a grid filter hides.
  QStringList AllRowIDs() const;

  QMenuBar* MainMenu;
  QMenu* mAktionen;
  QWidget* paFilters;
  QToolButton* sbStartFilter = nullptr;
  grid::View* dxDBGrid;
  std::unique_ptr<OverviewActions> Overview;

 protected:
  const FilterRow& Filters() const { return *filters_; }
  // The filters to come go on a line below the ones so far.
  void NewFilterLine();
  // Ends the filter row with "Filter anwenden".
  void FinishFilters();
  // A change of `choice` starts the filter.
  void FilterOnChange(QComboBox* choice);
  // The grid's columns (read-only) and the in-memory result with group footers.
  void SetFields(const std::vector<OverviewField>& fields);
  QStringList FieldNames() const;
  // The grid's columns and where each is read from; ReadRows then reads them.
  void SetColumns(const std::vector<OverviewColumn>& columns);
  // The columns of `fields` show check boxes, ticked for 1 (`integer`) or for true.
  void ShowAsCheckBoxes(std::initializer_list<const char*> fields, bool integer);
  // Footers count the rows in `field`.
  void CountIn(const char* field);
  // An entry of "Aktionen" named `name`; its failures are shown.
  QAction* AddAction(const char* name, const char* caption, std::function<void()> handler);

  // The connection the statement runs on.
  virtual db::Connection& RowsConnection() = 0;
  virtual QString SelectSql() = 0;
  // Appends the rows of the open statement to `model`, in field order; by SetColumns each
  // column is found by its name once per run, then the rows are read by position.
  virtual void ReadRows(db::Statement& query, grid::MemoryModel& model);
  // The value of a column of kind Pick, from its source's value.
  virtual QVariant PickValue(const QString& field, const QVariant& source);
  // Before the rows of a run are read.
  virtual void StartRows() {}

 private:
  std::vector<OverviewField> fields_;
  std::vector<OverviewColumn> columns_;
  std::optional<FilterRow> filters_;
  bool destroyed_ = false;
};

// A date of a result only when it is one.
QVariant overviewDate(const QVariant& value);

}  // namespace qdl
