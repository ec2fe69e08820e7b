/*
 * Builds a window with a date range above one grouped list and fills that list on request from a
 * read of service rows for the range. The constructor lays out the filter line, declares the grid
 * columns, switches the grid to rows held in memory and groups it; only then does it call
 * FormCreate, which presets the range. No rows are read until the filter button is clicked. That
 * handler fetches the whole result first and then appends, rebuilds and collapses, while printing
 * takes the grid as it stands.
 */
#include "courses/fDiensteUebersicht.h"

#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "courses/ServicesOverviewRows.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/FilterRow.h"
#include "framework/ui/ScreenFit.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridPrint.h"
#include "platform/grid/GridView.h"
#include "platform/sql/SqlError.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

TfmDiensteUebersicht::TfmDiensteUebersicht(QWidget* parent) : StandaloneForm(parent) {
  setObjectName(QStringLiteral("fmDiensteUebersicht"));
  setProperty("FormClassName", QStringLiteral("TfmDiensteUebersicht"));
  setWindowTitle(QStringLiteral("Übersicht Dienste"));
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  auto* filters = new QWidget(content);
  filters->setObjectName(QStringLiteral("paFilters"));
  auto* row = new QHBoxLayout(filters);
  const qdl::FilterRow filterRow(filters, row);
  edDatum_von = filterRow.edit("edDatum_von", CheckEdit::cDate);
  filterRow.labelled("laDatum", "Datum von - bis", edDatum_von);
  edDatum_bis = filterRow.edit("edDatum_bis", CheckEdit::cDate);
  filterRow.append(edDatum_bis);
  sbStartFilter = filterRow.add(new QToolButton(filters), "sbStartFilter", nullptr);
  sbStartFilter->setText(QStringLiteral("Filter anwenden"));
  sbStartFilter->setToolTip(QStringLiteral("Filter anwenden"));
  sbDrucken = filterRow.add(new QToolButton(filters), "sbDrucken", nullptr);
  sbDrucken->setText(QStringLiteral("&Drucken"));
  row->addStretch();
  layout->addWidget(filters);

  dxDBGrid = new grid::View(QStringLiteral("dxDBGrid"), content);
  dxDBGrid->setObjectName(QStringLiteral("dxDBGrid"));
  // Columns as wide as their captions and rows: none cut to "Beschreib".
  dxDBGrid->setProperty("FitColumnsToContent", true);
  layout->addWidget(dxDBGrid, 1);
  SetMasterContent(content);
  qdl::sizeToScreenShare(this, 60, 85, QSize(1000, 900));

  grid::ViewState& state = dxDBGrid->State();
  const char* const fields[][2] = {
      {"ID", "ID"}, {"ART", "Art"}, {"BESCHREIBUNG", "Beschreibung"},
      {"ANZAHL", "Anzahl Teilnehmer"}};
  // Collected in column order and handed to the memory model below, so that columns and model
  // fields carry the same names.
  QStringList names;
  for (const auto& [field, caption] : fields) {
    grid::Column* column = state.AddColumn(QStringLiteral("dxDBGrid") + QString::fromLatin1(field),
                                           QString::fromLatin1(field), QString::fromUtf8(caption));
    column->ReadOnly = true;
    names << QString::fromLatin1(field);
  }
  // The ID is only a running number given out during a run, so it tells the user nothing.
  state.ColumnByField(QStringLiteral("ID"))->Visible = false;
  grid::Column* count = state.ColumnByField(QStringLiteral("ANZAHL"));
  count->DisplayFormat = QStringLiteral(",0");
  // Summed per kind: two entries of one kind with 12 and 30 participants give a total of 42.
  count->SummaryKind = grid::SummaryKind::skSum;
  state.NotifyChanged();
  grid::MemoryModel* model = dxDBGrid->UseMemoryMode();
  model->SetFields(names);
  model->ShowGroupFooters = true;
  // Collapsed after each run: one line per kind, with its total.
  model->SummariesInGroupRows = true;
  dxDBGrid->GroupBy(state.ColumnByField(QStringLiteral("ART")));

  connect(sbStartFilter, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbStartFilterClick(); }); });
  connect(sbDrucken, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbDruckenClick(); }); });
  connect(sbAbort, &QToolButton::clicked, this, &QWidget::close);
  // Has to follow the creation of the edits, because FormCreate writes the preset dates into them.
  FormCreate();
  qdl::FormRegistry::Instance().FormOpened(this);
}

TfmDiensteUebersicht::~TfmDiensteUebersicht() {
  FormDestroy();
  qdl::FormRegistry::Instance().FormClosed(this);
}

void TfmDiensteUebersicht::FormCreate() {
  TfmBaseChecks::FormCreate();
  SaveBounds = true;
  FreeOnClose = true;
  // Closing destroys the window, so a pointer to it must not be used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  // The calendar year of today, not the business year.
  const int year = qdl::currentDateTime().date().year();
  edDatum_von->SetDateValue(QDate(year, 1, 1));
  edDatum_bis->SetDateValue(QDate(year, 12, 31));
}

void TfmDiensteUebersicht::sbStartFilterClick() {
  grid::MemoryModel* model = dxDBGrid->MemoryModel();
  // Set afresh before the read: the failure path below only rebuilds, which leaves an empty list
  // instead of the previous run's rows.
  model->SetFields({QStringLiteral("ID"), QStringLiteral("ART"), QStringLiteral("BESCHREIBUNG"),
                    QStringLiteral("ANZAHL")});
  std::vector<qdl::ServiceRow> rows;
  {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The rows go into a local vector first, so a read that fails halfway shows no partial list.
    try {
      rows = qdl::readServiceRows(*BaseConfig.Connection, edDatum_von->GetDateValue(),
                                  edDatum_bis->GetDateValue());
    } catch (const db::SqlError& error) {
      // Restored before the message, so that the dialog does not appear under the wait cursor.
      QGuiApplication::restoreOverrideCursor();
      model->Rebuild();
      qdl::messageDlg(error.message(), qdl::MsgDlgType::mtError, qdl::mbOK);
      return;
    }
    QGuiApplication::restoreOverrideCursor();
  }
  int id = 0;
  // The values stand in the order of the fields set above; the first row gets ID 1, as the counter
  // is raised before use.
  for (const qdl::ServiceRow& row : rows) model->AppendRow({++id, row.Art, row.Beschreibung, row.Anzahl});
  model->Rebuild();
  dxDBGrid->CollapseAll();
}

void TfmDiensteUebersicht::sbDruckenClick() {
  grid::printView(*dxDBGrid, QStringLiteral("Übersicht"));
}
