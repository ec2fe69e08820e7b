/*
 * Lets the user pick, create, rename, re-store and delete saved column layouts of one grid view,
 * in a modal window with a list page and an edit page. ShowLayouts sets the view and the active
 * ID, and LoadList reads the stored layouts into rows_ and builds the tree from them. The button
 * handlers find their row through FocusedRow and edit through the single shared record layout_.
 * SetEditing switches between the pages and decides which buttons are usable. Saving and deleting
 * both end in LoadList, so the tree and rows_ are rebuilt together.
 */
#include "framework/ui/fGrid_Layout.h"

#include "base/uMessageDialogs.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uGrid_Layout.h"
#include "framework/ui/uTranslate.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridViewState.h"
#include "ui_fGrid_Layout.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeWidget>

namespace {

// Falls back to the German source text when no Translator exists.
QString TranslatedLayoutText(const char* text, int kind) {
  const QString german = QString::fromUtf8(text);
  return Translator ? Translator->TranslateText(german, kind) : german;
}

// Tree items carry their index into rows_ under this role; group headings carry -1.
constexpr int kRowRole = Qt::UserRole;

}  // namespace

TfmGrid_Layout::TfmGrid_Layout(QWidget* parent)
    : TfmBase(parent), ui_(std::make_unique<Ui::fmGrid_Layout>()) {
  ui_->setupUi(this);
  setProperty("FormClassName", QStringLiteral("TfmGrid_Layout"));
  cxPage = ui_->cxPage;
  cxSearch = ui_->cxSearch;
  cxEdit = ui_->cxEdit;
  cxGridDBTableView = ui_->cxGridDBTableView;
  sbSelect = ui_->sbSelect;
  sbNew = ui_->sbNew;
  sbChange = ui_->sbChange;
  sbDelete = ui_->sbDelete;
  sbCancel = ui_->sbCancel;
  sbSave = ui_->sbSave;
  sbAbort = ui_->sbAbort;
  edLayout_Name = ui_->edLayout_Name;
  rbBenutzer = ui_->rbBenutzer;
  rbGlobal = ui_->rbGlobal;
  cbStandard = ui_->cbStandard;
  cbStoreLayout = ui_->cbStoreLayout;

  // One loop wires all buttons. Each lambda copies its member pointer, because this array is gone
  // once the constructor returns.
  const std::pair<QPushButton*, void (TfmGrid_Layout::*)()> clicks[] = {
      {sbSelect, &TfmGrid_Layout::sbSelectClick}, {sbNew, &TfmGrid_Layout::sbNewClick},
      {sbChange, &TfmGrid_Layout::sbChangeClick}, {sbSave, &TfmGrid_Layout::sbSaveClick},
      {sbAbort, &TfmGrid_Layout::sbAbortClick},   {sbDelete, &TfmGrid_Layout::sbDeleteClick},
      {sbCancel, &TfmGrid_Layout::sbCancelClick}};
  for (const auto& [button, handler] : clicks)
    connect(button, &QPushButton::clicked, this,
            [this, handler] { qdl::guarded([&] { (this->*handler)(); }); });
  // A double click on a group heading finds no row and is ignored.
  connect(cxGridDBTableView, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (FocusedRow()) qdl::guarded([this] { sbSelectClick(); });
  });
  connect(cxGridDBTableView, &QTreeWidget::currentItemChanged, this, [this] { SetEditing(false); });
  // Must come after the widget members are assigned, as FormCreate already uses rbGlobal.
  FormCreate();
}

TfmGrid_Layout::~TfmGrid_Layout() = default;

// Creates layout_, which LoadList and the handlers use without a null check. Only a supervisor may
// choose the global option.
void TfmGrid_Layout::FormCreate() {
  textGlobal_ = TranslatedLayoutText("Globale Layouts", qdl::kFormTexts);
  textOwn_ = TranslatedLayoutText("Benutzerspezifische Layouts", qdl::kFormTexts);
  textDesign_ = TranslatedLayoutText("Orginal Layout", qdl::kFormTexts);
  textNameEmpty_ = TranslatedLayoutText("Der Name darf nicht Leer sein.", qdl::kFormTexts);
  textNameNotUnique_ = TranslatedLayoutText("Der Name ist nicht eindeutig.", qdl::kFormTexts);
  textDeleteFailed_ =
      TranslatedLayoutText("Das Layout konnte nicht gelöscht werden:", qdl::kMessageTexts);
  TfmBase::FormCreate();
  layout_ = qdl::createRecord<TGrid_Layout>();
  rbGlobal->setEnabled(BaseConfig.Supervisor);
}

QString TfmGrid_Layout::KindText(LayoutKind kind) const {
  switch (kind) {
    case LayoutKind::Own:
      return textOwn_;
    case LayoutKind::Global:
      return textGlobal_;
    default:
      return textDesign_;
  }
}

// Keeps only the address of the view, so it must stay alive while the dialog runs. The returned ID
// is the one passed in unless a layout was selected or a new one saved; saving a new one changes
// it even if the dialog is then cancelled.
int TfmGrid_Layout::ShowLayouts(grid::ViewState& View_, const QStringList& DesignLayout_,
                                int ActiveLayoutID_) {
  View = &View_;
  DesignLayout = DesignLayout_;
  ActiveLayoutID = ActiveLayoutID_;
  LoadList();
  modalLoop_.Run(*this);
  return ActiveLayoutID;
}

bool TfmGrid_Layout::FormKeyDown(QKeyEvent* event) {
  if (TfmBase::FormKeyDown(event)) return true;
  // Escape closes the window only from the list page, so it cannot discard a half-filled edit page
  // this way.
  if (event->key() == Qt::Key_Escape && cxPage->currentWidget() == cxSearch) {
    close();
    return true;
  }
  return false;
}

void TfmGrid_Layout::LoadList() {
  rows_.clear();
  bool anyStandard = false;
  for (bool row = layout_->OpenForView(*View); row; row = layout_->Next()) {
    // A record without an operator belongs to everyone and counts as global.
    rows_.push_back({layout_->ID, layout_->LayoutName, layout_->Layout, layout_->IsStandard,
                     layout_->Operator.isEmpty() ? LayoutKind::Global : LayoutKind::Own});
    anyStandard = anyStandard || layout_->IsStandard;
  }
  layout_->Close();
  // The design layout gets ID -1, which no changeable row has, and is marked as standard only when
  // no stored layout is. With two stored layouts at indices 0 and 1, it sits at index 2.
  if (!DesignLayout.isEmpty())
    rows_.push_back({-1, textDesign_, DesignLayout, !anyStandard, LayoutKind::Design});

  // Keeps currentItemChanged from running SetEditing against a half-built tree; the call at the
  // end does it once.
  QSignalBlocker blocker(cxGridDBTableView);
  cxGridDBTableView->clear();
  std::map<LayoutKind, QTreeWidgetItem*> groups;
  QTreeWidgetItem* focused = nullptr;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const Row& row = rows_[i];
    // The map yields a null pointer for a kind seen for the first time, so headings appear only
    // for kinds that have rows.
    QTreeWidgetItem*& group = groups[row.Kind];
    if (!group) {
      group = new QTreeWidgetItem(cxGridDBTableView, {KindText(row.Kind)});
      group->setFirstColumnSpanned(true);
      group->setData(0, kRowRole, -1);
    }
    auto* item =
        new QTreeWidgetItem(group, {row.Name, row.Standard ? QStringLiteral("✓") : QString()});
    item->setData(0, kRowRole, static_cast<int>(i));
    if (row.ID == ActiveLayoutID) focused = item;
  }
  // Sorting moves the items but not rows_, which is why each item stores its own index.
  cxGridDBTableView->sortItems(0, Qt::AscendingOrder);
  cxGridDBTableView->expandAll();
  if (focused) cxGridDBTableView->setCurrentItem(focused);
  blocker.unblock();
  SetEditing(false);
}

// Returns null for no selection or a heading. The pointer goes stale as soon as LoadList refills
// rows_, so handlers copy the ID before reloading.
const TfmGrid_Layout::Row* TfmGrid_Layout::FocusedRow() const {
  const QTreeWidgetItem* item = cxGridDBTableView->currentItem();
  const int index = item ? item->data(0, kRowRole).toInt() : -1;
  return index >= 0 && index < static_cast<int>(rows_.size()) ? &rows_[index] : nullptr;
}

void TfmGrid_Layout::SetEditing(bool editing) {
  cxPage->setCurrentWidget(editing ? cxEdit : cxSearch);
  if (editing)
    edLayout_Name->setFocus();
  else
    cxGridDBTableView->setFocus();
  sbSave->setEnabled(editing);
  sbAbort->setEnabled(editing);
  const Row* row = FocusedRow();
  // The design row fails on its ID of -1. A global layout with ID 5 can be changed or deleted by a
  // supervisor only, an own one by its user.
  const bool changeable =
      !editing && row && row->ID > 0 && (row->Kind == LayoutKind::Own || BaseConfig.Supervisor);
  sbChange->setEnabled(changeable);
  sbDelete->setEnabled(changeable);
  sbNew->setEnabled(!editing);
  sbCancel->setEnabled(!editing);
  sbSelect->setEnabled(!editing);
}

void TfmGrid_Layout::ShowRecord() {
  edLayout_Name->setText(layout_->LayoutName);
  if (layout_->Operator.isEmpty())
    rbGlobal->setChecked(true);
  else
    rbBenutzer->setChecked(true);
  cbStandard->setChecked(layout_->IsStandard);
}

void TfmGrid_Layout::sbSelectClick() {
  const Row* row = FocusedRow();
  if (!row) return;
  // The arrangement the grid had is not kept.
  LoadGridViewLayout(*View, &row->Layout);
  ActiveLayoutID = row->ID;
  close();
}

void TfmGrid_Layout::sbNewClick() {
  IsNew = true;
  layout_->Reset();
  ShowRecord();
  // Comes after ShowRecord, which would select the global option for a record with an empty
  // operator.
  rbBenutzer->setChecked(true);
  // A new layout always takes the grid's current arrangement.
  cbStoreLayout->setVisible(false);
  cbStoreLayout->setChecked(true);
  SetEditing(true);
}

void TfmGrid_Layout::sbChangeClick() {
  const Row* row = FocusedRow();
  if (!row || row->ID <= 0) return;
  IsNew = false;
  const int id = row->ID;
  if (!layout_->FindByID(id)) {
    LoadList();  // another seat deleted it meanwhile
    return;
  }
  // The active layout always takes the grid's current arrangement.
  const bool active = id == ActiveLayoutID;
  // For other layouts the box is offered unticked, so renaming one leaves its stored arrangement
  // alone unless the user asks otherwise.
  cbStoreLayout->setVisible(!active);
  cbStoreLayout->setChecked(active);
  ShowRecord();
  SetEditing(true);
}

// Each throw leaves the edit page open with the input intact, since only the final LoadList
// returns to the list.
void TfmGrid_Layout::sbSaveClick() {
  const QString name = edLayout_Name->text();
  if (name.isEmpty()) throw qdl::BaseError(textNameEmpty_);
  layout_->LayoutName = name;
  layout_->Operator = rbGlobal->isChecked() ? QString() : BaseConfig.OperatorName;
  layout_->IsStandard = cbStandard->isChecked();
  if (IsNew) {
    // The name is checked for the view the layout will belong to.
    TGrid_Layout::SplitViewPath(*View, layout_->FormName, layout_->ComponentName);
  }
  if (!layout_->IsNameUnique()) throw qdl::BaseError(textNameNotUnique_);
  if (cbStoreLayout->isChecked()) layout_->TakeFromView(*View);
  const TBaseResult code = layout_->WriteData();
  if (code != TBaseResult::bcOK) throw qdl::BaseError(GetResultCodeText(code));
  // Set before LoadList so that the new layout is the focused row.
  if (IsNew) ActiveLayoutID = layout_->ID;
  LoadList();
}

// The typed values are simply dropped: layout_ receives them only on saving, and the next edit
// resets or rereads it.
void TfmGrid_Layout::sbAbortClick() { SetEditing(false); }

void TfmGrid_Layout::sbDeleteClick() {
  const Row* row = FocusedRow();
  if (!row || row->ID <= 0) return;
  const int id = row->ID;
  TBaseResult code = TBaseResult::bcRecordChanged;  // another seat deleted it meanwhile
  if (layout_->FindByID(id)) code = layout_->DeleteData();
  // Reloads before any message, so the list behind it already shows the current state.
  LoadList();
  if (code != TBaseResult::bcOK)
    qdl::messageDlg(textDeleteFailed_ + QStringLiteral("\r\n") + GetResultCodeText(code),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
}

void TfmGrid_Layout::sbCancelClick() { close(); }
