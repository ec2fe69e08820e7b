/*
 * Lists places in the grid and, on a second page, the streets of the selected place. Filter edits
 * become like conditions in GetFilterCondition, while SetFilterValue goes the other way and puts a
 * preset into the matching edit. The street page is filled from DataObject when it is opened, by
 * pcDataChange. On OK, acOKExecute uses the open page and its current row to decide which street
 * goes into SelectedStreet, before the base finishes the choice. DataObject is tested by
 * dynamic_cast wherever its place fields are used, so a missing or different record is passed
 * over.
 */
#include "addresses/fPlz_ortSearch.h"

#include "addresses/fPLZ_OrtEinlesen.h"
#include "addresses/uPlz_ort.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <QtGui/QAction>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include <tuple>

namespace {

// Hidden in the street tree, this column lets acOKExecute find the row again by its record number.
constexpr int kRecordNrColumn = 0;

bool isField(const QString& field, const char* name) {
  return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

}  // namespace

TfmPlz_ortSearch::TfmPlz_ortSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmPlz_ortSearch"));
  setWindowTitle(QStringLiteral("Übersicht Postleitzahl - Ort"));
  grid::ViewState& state = dxDBGrid->State();
  state
      .AddColumn(QStringLiteral("dxDBGridVKEY"), QStringLiteral("VKEY"),
                 QStringLiteral("Schlüssel"))
      ->Visible = false;
  state.AddColumn(QStringLiteral("dxDBGridPLZ"), QStringLiteral("PLZ"), QStringLiteral(" Plz"));
  state.AddColumn(QStringLiteral("dxDBGridORT"), QStringLiteral("ORT"), QStringLiteral(" Ort"));
  state.AddColumn(QStringLiteral("dxDBGridPROVINZ"), QStringLiteral("PROVINZ"),
                  QStringLiteral(" Provinz"));
  state.NotifyChanged();
  std::tie(laPlz, edPlz) =
      AddFilterEdit(QStringLiteral("Plz"), QStringLiteral("laPlz"), QStringLiteral("edPlz"));
  std::tie(laOrt, edOrt) =
      AddFilterEdit(QStringLiteral("Ort"), QStringLiteral("laOrt"), QStringLiteral("edOrt"));
  std::tie(laProvinz, edProvinz) = AddFilterEdit(
      QStringLiteral("Provinz"), QStringLiteral("laProvinz"), QStringLiteral("edProvinz"));

  // The grid panel moves onto the first page of a page control that fills the list.
  pcData = new QTabWidget(tsGrid);
  pcData->setObjectName(QStringLiteral("pcData"));
  tsPlz_ort = new QWidget(pcData);
  tsPlz_ort->setObjectName(QStringLiteral("tsPlz_ort"));
  auto* placeLayout = new QVBoxLayout(tsPlz_ort);
  placeLayout->setContentsMargins(0, 0, 0, 0);
  // The panel leaves its old layout before it joins the new one, since a widget belongs to one
  // layout at a time; pcData takes its place in tsGrid below.
  tsGrid->layout()->removeWidget(paDaten);
  placeLayout->addWidget(paDaten);
  tsStrasse = new QWidget(pcData);
  tsStrasse->setObjectName(QStringLiteral("tsStrasse"));
  auto* streetLayout = new QVBoxLayout(tsStrasse);
  streetLayout->setContentsMargins(0, 0, 0, 0);
  dxStrasse = new QTreeWidget(tsStrasse);
  dxStrasse->setObjectName(QStringLiteral("dxStrasse"));
  dxStrasse->setRootIsDecorated(false);
  dxStrasse->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dxStrasse->setHeaderLabels({QStringLiteral("RecordNr"), QStringLiteral("Plz"),
                              QStringLiteral("Strasse"), QStringLiteral("Art"),
                              QStringLiteral("Zusatz"), QStringLiteral("Ort")});
  dxStrasse->setColumnHidden(kRecordNrColumn, true);
  streetLayout->addWidget(dxStrasse);
  pcData->addTab(tsPlz_ort, QStringLiteral("Postleitzahlt - Ort"));
  pcData->addTab(tsStrasse, QStringLiteral("Strassen"));
  tsGrid->layout()->addWidget(pcData);
  pcData->setCurrentWidget(tsPlz_ort);
  // Connected after the pages are added and the first one is chosen, so building the window does
  // not run pcDataChange.
  connect(pcData, &QTabWidget::currentChanged, this,
          [this] { qdl::guarded([this] { pcDataChange(); }); });
  // A double click on a street acts like OK; the click has made that street the current item,
  // which acOKExecute reads.
  connect(dxStrasse, &QTreeWidget::itemDoubleClicked, this,
          [this] { qdl::guarded([this] { acOKExecute(); }); });

  AcEinlesen_aus_Dateien = new QAction(QStringLiteral("Einlesen aus Dateien"), this);
  AcEinlesen_aus_Dateien->setObjectName(QStringLiteral("AcEinlesen_aus_Dateien"));
  mAktionen->addAction(AcEinlesen_aus_Dateien);
  addAction(AcEinlesen_aus_Dateien);
  connect(AcEinlesen_aus_Dateien, &QAction::triggered, this,
          [this] { qdl::guarded([this] { AcEinlesen_aus_DateienExecute(); }); });
}

void TfmPlz_ortSearch::AcEinlesen_aus_DateienExecute() {
  TfmPLZ_OrtEinlesen dialog(this);
  dialog.exec();
}

QString TfmPlz_ortSearch::GetSelectSQL(const QString& where, const QString& order) {
  // The condition text goes in as it comes, between the table name and the order clause, so a
  // condition has to bring its own where keyword.
  return QStringLiteral(
             "Select Plz_ort.ID, Plz_ort.VKEY, Plz_ort.ORT, Plz_ort.PLZ, Plz_ort.PROVINZ,   "
             "Plz_ort.LAND_ID, Plz_ort.INSERTUSER, Plz_ort.INSERTDATE, Plz_ort.UPDATEUSER,   "
             "Plz_ort.UPDATEDATE, Plz_ort.RVS from  Plz_ort ") +
         where + u' ' + BuildOrderByClause(order);
}

QString TfmPlz_ortSearch::GetDefaultOrder() {
  return BuildOrderByClause(QStringLiteral("PLZ_ORT.ORT"), QStringLiteral("PLZ_ORT.PLZ"));
}

QString TfmPlz_ortSearch::GetFilterCondition(QWidget* control) {
  const auto like = [](const char* field, const TEnhEdit* edit) {
    return BuildSqlCondition(QString::fromLatin1(field), QStringLiteral("like"), edit->text(),
                             false, false);
  };
  // The first edit that matches the given control supplies the condition; a control that is none
  // of the three, or has no filter value, is left to the base.
  if (HasFilterValue(control, edPlz, true)) return like("Plz_ort.PLZ", edPlz);
  if (HasFilterValue(control, edOrt, true)) return like("Plz_ort.Ort", edOrt);
  if (HasFilterValue(control, edProvinz, true)) return like("Plz_ort.Provinz", edProvinz);
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmPlz_ortSearch::SetFilterValue(const QString& table, const QString& field, const QString& op,
                                      const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  // Presets with another operator stop here, since the three edits stand for like conditions only.
  if (op.compare(QLatin1String("like"), Qt::CaseInsensitive) != 0) return;
  if (isField(field, "Ort"))
    edOrt->setText(value);
  else if (isField(field, "Plz"))
    edPlz->setText(value);
  else if (isField(field, "Provinz"))
    edProvinz->setText(value);
}

void TfmPlz_ortSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  const auto* place = dynamic_cast<const TPlz_ort*>(DataObject);
  if (!place) return;
  row.insert(QStringLiteral("ORT"), place->ORT);
  row.insert(QStringLiteral("PLZ"), place->PLZ);
  row.insert(QStringLiteral("PROVINZ"), place->PROVINZ);
  row.insert(QStringLiteral("LAND_ID"), place->LAND_ID);
}

void TfmPlz_ortSearch::FormShow() {
  TfmBaseSearch::FormShow();
  // If the streets page was left open, this switch fires pcDataChange, which returns at once for
  // the place page.
  pcData->setCurrentWidget(tsPlz_ort);
  // With a preset filter the grid gets the focus, ready for choosing; with three empty edits the
  // user starts in the place field.
  if (edPlz->text().isEmpty() && edOrt->text().isEmpty() && edProvinz->text().isEmpty())
    edOrt->setFocus();
  else
    dxDBGrid->ActiveView()->setFocus();
}

void TfmPlz_ortSearch::pcDataChange() {
  if (pcData->currentWidget() != tsStrasse) return;
  auto* place = dynamic_cast<TPlz_ort*>(DataObject);
  // Cleared before the tests below, so that streets of an earlier place do not stay when there is
  // no record or no selection.
  dxStrasse->clear();
  if (!place) return;
  // From now on the record reads its streets with every row.
  place->SetSkipDetails(false);
  const int id = GetSelectedID();
  // A negative id stands for no selection. FindByID loads the place, and the details had to be
  // switched on before it for the streets to come along.
  if (id < 0 || !place->FindByID(id)) return;
  TPlz_ort_strasse& strassen = *place->Plz_ort_strasse;
  for (int i = 0; i < strassen.GetRowCount(); ++i) {
    // GotoRow moves the street object to row i; the fields read below are then that row's.
    strassen.GotoRow(i);
    auto* node = new QTreeWidgetItem(dxStrasse);
    node->setText(kRecordNrColumn, QString::number(strassen.RecordNr()));
    node->setText(1, strassen.PLZ);
    node->setText(2, strassen.STRASSE);
    node->setText(3, strassen.ART);
    node->setText(4, strassen.ZUSATZ);
    node->setText(5, strassen.ORT);
  }
}

void TfmPlz_ortSearch::acOKExecute() {
  if (auto* place = dynamic_cast<TPlz_ort*>(DataObject)) {
    TPlz_ort_strasse& strassen = *place->Plz_ort_strasse;
    // A fresh row is handed over first, so a street chosen earlier does not remain when this time
    // only a place is chosen.
    strassen.NewRow();
    place->SelectedStreet->AssignFromBase(strassen);
    const QTreeWidgetItem* node = dxStrasse->currentItem();
    if (pcData->currentWidget() == tsStrasse && node) {
      // The tree row is matched by record number, not by position: number 7 held in the third row
      // gives index 2. A number that is not found gives a negative index and leaves the fresh row
      // in SelectedStreet.
      const int index = strassen.IndexOfRecordNr(node->text(kRecordNrColumn).toInt());
      if (index >= 0) {
        strassen.GotoRow(index);
        place->SelectedStreet->AssignFromBase(strassen);
      }
    }
  }
  TfmBaseSearch::acOKExecute();
}
