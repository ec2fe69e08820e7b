/*
 * Builds a window of menu, filter row and grid, and fills the grid from the statement a derived
 * class supplies. SetFields or SetColumns fixes the field order, which the grid columns, the
 * memory model and each appended row share. FormCreate puts the choice lists at their first entry
 * and then lets OverviewActions apply layout and preset. A filter run empties the model, reads the
 * rows through ReadRows and rebuilds the view. FormDestroy stores the layout while grid and
 * actions still exist.
 */
#include "framework/ui/OverviewWindow.h"

#include "base/uMessageDialogs.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uTransformSql.h"
#include "framework/ui/KeyboardAccess.h"
#include "framework/ui/OverviewActions.h"
#include "framework/ui/ScreenFit.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlError.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace qdl {

// Drops a time of day as well: a value of 5 March, 14:30 becomes the plain date 5 March. NULL or a
// text that is no date gives a null QVariant, so the cell stays empty.
QVariant overviewDate(const QVariant& value) {
  const QDate date = value.toDate();
  return date.isValid() ? QVariant(date) : QVariant();
}

OverviewWindow::OverviewWindow(const QString& formClass, const QString& caption, QWidget* parent)
    : TfmBaseChecks(parent) {
  // The first three characters are cut without a test: "TfmLandSearch" gives "fmLandSearch".
  setObjectName(QStringLiteral("fm") + formClass.mid(3));
  setProperty("FormClassName", formClass);
  setWindowTitle(caption);
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  MainMenu = new QMenuBar(content);
  MainMenu->setObjectName(QStringLiteral("MainMenu"));
  layout->setMenuBar(MainMenu);
  mAktionen = MainMenu->addMenu(QStringLiteral("Aktionen"));
  mAktionen->setObjectName(QStringLiteral("mAktionen"));

  paFilters = new QWidget(content);
  paFilters->setObjectName(QStringLiteral("paFilters"));
  // The row can only be built once its panel exists, hence the optional; Filters() dereferences it
  // without a test.
  filters_.emplace(paFilters, new QHBoxLayout(paFilters));
  layout->addWidget(paFilters);

  dxDBGrid = new grid::View(QStringLiteral("dxDBGrid"), content);
  // Columns as wide as their captions, rows and totals: none cut to a few letters.
  dxDBGrid->setProperty("FitColumnsToContent", true);
  dxDBGrid->setObjectName(QStringLiteral("dxDBGrid"));
  layout->addWidget(dxDBGrid, 1);
  SetMasterContent(content);

  // Grid and filter panel must exist by now. The window is also the QObject parent of this object,
  // but the unique_ptr goes first, before the QWidget base deletes its children, so it is deleted
  // only once.
  Overview = std::make_unique<OverviewActions>(*this, *dxDBGrid, paFilters);
  Overview->OnPresetChosen = [this] { sbStartFilterClick(); };
  Overview->AddViewActions(mAktionen);
  mAktionen->addSeparator();
  Overview->AddPresetActions(mAktionen);
  mAktionen->addSeparator();
  connect(sbAbort, &QToolButton::clicked, this, &QWidget::close);
  sizeToOverviewShare(this);
}

// In a destructor the call reaches this class's FormDestroy, not an override of a derived class.
// It has to happen here, while Overview and the grid are still alive.
OverviewWindow::~OverviewWindow() { FormDestroy(); }

void OverviewWindow::FinishFilters() {
  sbStartFilter = Filters().add(new QToolButton(paFilters), "sbStartFilter", nullptr);
  sbStartFilter->setText(QStringLiteral("Filter anwenden"));
  Filters().addStretch();
  connect(sbStartFilter, &QToolButton::clicked, this,
          [this] { guarded([this] { sbStartFilterClick(); }); });
}

void OverviewWindow::NewFilterLine() { filters_->newLine(); }

void OverviewWindow::FilterOnChange(QComboBox* choice) {
  // currentIndexChanged also fires when code changes the index, not only when the operator does.
  // That is why FormCreate blocks the signals while it sets the first entries.
  connect(choice, &QComboBox::currentIndexChanged, this,
          [this] { guarded([this] { sbStartFilterClick(); }); });
}

void OverviewWindow::SetFields(const std::vector<OverviewField>& fields) {
  fields_ = fields;
  grid::ViewState& state = dxDBGrid->State();
  for (const OverviewField& field : fields_) {
    const QString name = QString::fromLatin1(field.Field);
    grid::Column* column =
        state.AddColumn(QStringLiteral("dxDBGrid") + name, name, QString::fromUtf8(field.Caption));
    column->Visible = field.Visible;
    column->ReadOnly = true;
    if (qstrcmp(field.Format, "money") == 0)
      column->SetMoney();
    else if (qstrcmp(field.Format, "duration") == 0)
      column->SetDuration();
    else if (*field.Format)
      column->DisplayFormat = QString::fromLatin1(field.Format);
  }
  // One notification after the loop covers all the new columns.
  state.NotifyChanged();
  grid::MemoryModel* model = dxDBGrid->UseMemoryMode();
  model->SetFields(FieldNames());
  model->ShowGroupFooters = true;
  dxDBGrid->SetMultiSelect(true);
}

QStringList OverviewWindow::FieldNames() const {
  QStringList names;
  for (const OverviewField& field : fields_) names << QString::fromLatin1(field.Field);
  return names;
}

void OverviewWindow::SetColumns(const std::vector<OverviewColumn>& columns) {
  columns_ = columns;
  std::vector<OverviewField> fields;
  // The order is kept, so columns_[i] and fields_[i] describe the same grid column; ReadRows
  // relies on this.
  for (const OverviewColumn& column : columns_) fields.push_back(column.Field);
  SetFields(fields);
}

void OverviewWindow::ShowAsCheckBoxes(std::initializer_list<const char*> fields, bool integer) {
  grid::ViewState& state = dxDBGrid->State();
  // The columns must have been created by SetFields or SetColumns before this runs.
  for (const char* field : fields)
    state.ColumnByField(QString::fromLatin1(field))->CheckBoxKind =
        integer ? grid::CheckBoxKind::ckInteger : grid::CheckBoxKind::ckBoolean;
}

QVariant OverviewWindow::PickValue(const QString&, const QVariant& source) { return source; }

void OverviewWindow::ReadRows(db::Statement& query, grid::MemoryModel& model) {
  StartRows();
  std::vector<int> at;
  QStringList names;
  for (const OverviewColumn& column : columns_) {
    // A negative index marks a source the result does not have. Its column is then read as NULL in
    // every row: Int gives 0, Double 0.0 and Text an empty cell.
    at.push_back(query.fieldIndex(QString::fromLatin1(column.Source)));
    names << QString::fromLatin1(column.Field.Field);
  }
  const QVariant none;
  QVariantList row;
  row.reserve(static_cast<qsizetype>(columns_.size()));
  while (query.next()) {
    row.clear();
    for (size_t i = 0; i < columns_.size(); ++i) {
      const QVariant& value = at[i] < 0 ? none : query.valueRef(at[i]);
      switch (columns_[i].Kind) {
        case OverviewValue::Int:
          row << value.toInt();
          break;
        case OverviewValue::Text:
          row << value;
          break;
        case OverviewValue::Double:
          row << value.toDouble();
          break;
        case OverviewValue::Date:
          row << overviewDate(value);
          break;
        case OverviewValue::Minutes: {
          const int minutes = value.toInt();
          // 90 stays 90, while 0, a negative number and NULL all leave the cell empty, so
          // "duration" columns show no "00:00" for them.
          row << (minutes > 0 ? QVariant(minutes) : none);
          break;
        }
        case OverviewValue::Year: {
          const QDate date = value.toDate();
          row << (date.isValid() ? QVariant(date.year()) : none);
          break;
        }
        case OverviewValue::Convert:
          // A column of this kind must set its function, as the default is null. The function also
          // has to cope with a null value.
          row << columns_[i].Convert(value);
          break;
        case OverviewValue::Pick:
          row << PickValue(names[static_cast<qsizetype>(i)], value);
          break;
      }
    }
    model.AppendRow(row);
  }
}

void OverviewWindow::CountIn(const char* field) {
  grid::ViewState& state = dxDBGrid->State();
  // A field that is no column of the grid is ignored.
  if (grid::Column* column = state.ColumnByField(QString::fromLatin1(field))) {
    column->SummaryKind = grid::SummaryKind::skCount;
    state.NotifyChanged();
  }
}

QAction* OverviewWindow::AddAction(const char* name, const char* caption,
                                   std::function<void()> handler) {
  QAction* action = mAktionen->addAction(QString::fromUtf8(caption));
  action->setObjectName(QString::fromLatin1(name));
  connect(action, &QAction::triggered, this, [handler = std::move(handler)] { guarded(handler); });
  return action;
}

QStringList OverviewWindow::AllRowIDs() const {
  const grid::RowStore& store = dxDBGrid->MemoryModel()->Store();
  QStringList ids;
  // Field 0 is taken as the key, so a derived window must put its key column first. Reading the
  // store instead of the view is what includes the filtered rows.
  for (int row = 0; row < store.RowCount(); ++row) ids << store.Value(row, 0).toString();
  return ids;
}

void OverviewWindow::FormCreate() {
  TfmBaseChecks::FormCreate();
  // As in the search lists: after the translation, the derived window's menus complete by now;
  // Alt+letter reaches "Aktionen" and each of its entries.
  qdl::assignMnemonics(MainMenu, qdl::buttonMnemonics(this));
  for (QComboBox* choice : paFilters->findChildren<QComboBox*>()) {
    // Without the blocker a list tied to FilterOnChange would run the statement once for each
    // reset, before the window is ready.
    const QSignalBlocker quiet(choice);
    choice->setCurrentIndex(0);
  }
  // Must follow the reset above, which would otherwise overwrite the choices of the standard
  // preset.
  Overview->Created();
}

void OverviewWindow::FormDestroy() {
  if (destroyed_) return;
  // Set before the work, so the later call from the destructor returns at once when the window has
  // already been through here.
  destroyed_ = true;
  Overview->Destroying();
  TfmBaseChecks::FormDestroy();
}

void OverviewWindow::sbStartFilterClick() {
  grid::MemoryModel* model = dxDBGrid->MemoryModel();
  const QStringList names = FieldNames();
  // Setting the fields drops the rows of the previous run, so the new ones do not pile up behind
  // them.
  model->SetFields(names);
  db::Connection& connection = RowsConnection();
  try {
    auto query = connection.prepare(TransformSql(SelectSql(), connection, {}));
    query->open();
    ReadRows(*query, *model);
    query->close();
  } catch (const db::SqlError& error) {
    // The error may come after some rows were appended; they are dropped again so that no partial
    // result is shown as if it were complete.
    model->SetFields(names);
    model->Rebuild();
    messageDlg(error.message(), MsgDlgType::mtError, mbOK);
    return;
  }
  model->Rebuild();
  dxDBGrid->setFocus();
}

}  // namespace qdl
