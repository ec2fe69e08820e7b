#include "framework/ui/fBaseEdit.h"

#include "base/uMessageDialogs.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uBaseDetail.h"
#include "framework/data/uBaseVKey.h"
#include "framework/sql/CallBound.h"
#include "framework/ui/ColorComboBox.h"
#include "framework/ui/QuietControls_p.h"
#include "framework/ui/ScreenFit.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridColumnFit.h"

#include <QtCore/QEventLoop>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <optional>

namespace {

const QString kParentNodeMissing = QStringLiteral("Der Parrent Node konnte nicht ermittelt werden");

bool IsAlphaKeyedObject(const TBaseVKey* object) {
  return dynamic_cast<const TBaseVKeyAlpha*>(object) != nullptr;
}

bool IsQtInternal(const QWidget* widget) {
  return widget->objectName().startsWith(QLatin1String("qt_"));
}

// Every widget below `parent`, depth first. Only widgets hold widgets, so the other objects
// (layouts, text documents, models) are not walked into, as findChildren would.
template <class Visit>
void ForEachDescendantWidget(const QWidget* parent, const Visit& visit) {
  const QObjectList children = parent->children();  // a visit may add children
  for (QObject* child : children) {
    if (!child->isWidgetType()) continue;
    auto* widget = static_cast<QWidget*>(child);
    visit(widget);
    ForEachDescendantWidget(widget, visit);
  }
}

// The node after `node` and all of its children in tree order.
QTreeWidgetItem* NodeAfterSubtree(QTreeWidget* tree, QTreeWidgetItem* node) {
  for (QTreeWidgetItem* at = node; at; at = at->parent()) {
    QTreeWidgetItem* parent = at->parent();
    const int index = parent ? parent->indexOfChild(at) : tree->indexOfTopLevelItem(at);
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    if (index + 1 < count) return parent ? parent->child(index + 1) : tree->topLevelItem(index + 1);
  }
  return nullptr;
}

QTreeWidgetItem* TopLevelOf(QTreeWidgetItem* node) {
  while (node && node->parent()) node = node->parent();
  return node;
}

// The header of a tree not shown, whose column changes need not reach the tree: it lays itself
// out when it is shown; told of them, it would lay out all its rows on the next turn of the
// event loop though its page may never be opened. Null for a tree on the screen.
QHeaderView* HeaderOfHiddenTree(QTreeWidget* tree) {
  return tree->isVisible() ? nullptr : tree->header();
}

// Columns widen to their caption and the texts of the first rows ("Oberhofer Th…" otherwise),
// never narrow: a width the user dragged stands.
void FitColumnWidths(QTreeWidget* tree) {
  QHeaderView* header = tree->header();
  const QFontMetrics metrics = tree->fontMetrics();
  for (int column = 0; column < tree->columnCount(); ++column) {
    if (tree->isColumnHidden(column)) continue;
    const int width = grid::fittedColumnWidth(
        header->sectionSizeHint(column),
        grid::widestCellText(metrics, tree->topLevelItemCount(),
                             [&](int row) { return tree->topLevelItem(row)->text(column); }));
    if (width > header->sectionSize(column)) header->resizeSection(column, width);
  }
}

void FitColumnsNow(QTreeWidget* tree) {
  FitColumnWidths(tree);
  // Columns past the list's edge widen the window where the screen has room ("Status" read
  // "ang" at the edge of a list in a window of half the screen's width).
  qdl::widenWindowForColumns(tree);
}

// A column of amounts has its caption over them, at the right: "Honorar" stood at the left of
// a last column stretched to the list's edge, far from its figures.
void AlignAmountCaptions(QTreeWidget* tree) {
  const QTreeWidgetItem* first = tree->topLevelItem(0);
  if (!first) return;
  QTreeWidgetItem* captions = tree->headerItem();
  for (int column = 0; column < tree->columnCount(); ++column)
    if ((first->textAlignment(column) & Qt::AlignRight) &&
        !(captions->textAlignment(column) & Qt::AlignRight))
      captions->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

// Fits a list's columns when it shows, where a fit was asked while it was hidden, and lets it
// show them.
class FitColumnsOnShow : public QObject {
 public:
  explicit FitColumnsOnShow(QTreeWidget* tree) : QObject(tree), tree_(tree) {
    tree->installEventFilter(this);
  }
  bool Pending = false;

  // The fit asked while the list was hidden, made now without showing it.
  void FitPending() {
    if (!Pending) return;
    Pending = false;
    const QSignalBlocker blocker(HeaderOfHiddenTree(tree_));
    FitColumnWidths(tree_);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != tree_ || event->type() != QEvent::Show) return false;
    if (Pending) {
      Pending = false;
      FitColumnsNow(tree_);
    } else {
      qdl::widenWindowForColumns(tree_);
    }
    return false;
  }

 private:
  QTreeWidget* tree_;
};

}  // namespace

TfmBaseEdit::TfmBaseEdit(QWidget* parent) : FrameworkForm(parent) {
  setWindowTitle(QStringLiteral("Edit Formular"));
  sbSave = new QToolButton(paButton);
  sbSave->setObjectName(QStringLiteral("sbSave"));
  sbSave->setText(QStringLiteral("&Speichern"));
  sbSave->setToolButtonStyle(Qt::ToolButtonTextOnly);
  paButton->layout()->addWidget(sbSave);

  auto* keyLine = new QWidget(tsMaster);
  keyLine->setObjectName(QStringLiteral("paKey"));
  // One line high in a window of any height: the page below takes the spare room.
  keyLine->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  keyLine_ = new QHBoxLayout(keyLine);
  keyLine_->setContentsMargins(0, 0, 0, 0);
  laBez = new QLabel(QStringLiteral("Suchbegriff"), keyLine);
  laBez->setObjectName(QStringLiteral("laBez"));
  edvKey = new TEnhEdit(keyLine);
  edvKey->setObjectName(QStringLiteral("edvKey"));
  // As wide as the longest key its window sets, the line's room beside it.
  edvKey->SetFitsKey(true);
  laBez->setBuddy(edvKey);
  keyLine_->addWidget(laBez);
  keyLine_->addWidget(edvKey, 1);
  // At the top also where it is the page's only line.
  static_cast<QBoxLayout*>(tsMaster->layout())->insertWidget(0, keyLine, 0, Qt::AlignTop);
  BindControlExit(edvKey);
}

void TfmBaseEdit::AddToKeyLine(QWidget* controls) {
  keyLine_->addSpacing(fontMetrics().height());  // apart from the key
  keyLine_->addWidget(controls);
}

TfmBaseEdit::~TfmBaseEdit() {
  beingDestroyed_ = true;
  // The trees go with the widgets after this part of the window; their node changes must not
  // reach it.
  for (const qdl::DetailPage& page : detailPages_) disconnect(page.Tree, nullptr, this, nullptr);
  if (modalLoop_) modalLoop_->quit();
  FormDestroy();
  qdl::FormRegistry::Instance().FormClosed(this);
}

// ---- hooks with a trivial base --------------------------------------------------------------

TBaseResult TfmBaseEdit::AfterSave() { return TBaseResult::bcOK; }

void TfmBaseEdit::AfterCommit() {}

void TfmBaseEdit::HandleSaveError(TBaseResult& /*code*/) {}

TBaseResult TfmBaseEdit::BeforeSave() { return TBaseResult::bcOK; }

QWidget* TfmBaseEdit::GetFirstDetailControl(TBaseDetail* /*detail*/) { return nullptr; }

int TfmBaseEdit::GetRecordNrColumn(TBaseDetail* detail) {
  const qdl::DetailPage* page = PageOf(detail);
  return page ? page->RecordNrColumn : -1;
}

void TfmBaseEdit::EnableDetailButtons(TBaseDetail* detail, const qdl::DetailButtonStates& states) {
  const qdl::DetailPage* page = PageOf(detail);
  if (!page) return;
  const auto enable = [](QAbstractButton* button, bool on) {
    if (button) button->setEnabled(on);
  };
  enable(page->New, states.CanNew);
  enable(page->Save, states.CanSave);
  enable(page->Cancel, states.CanCancel);
  enable(page->Delete, states.CanDelete);
  enable(page->Copy, states.CanCopy);
}

void TfmBaseEdit::LoadDetailControls(TBaseDetail* /*detail*/) {}

void TfmBaseEdit::FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) {
  const int column = GetRecordNrColumn(detail);
  // The number itself, not its text: one string less per row of the list.
  if (column >= 0) node->setData(column, Qt::DisplayRole, detail->RecordNr());
  keep = true;
}

QTreeWidgetItem* TfmBaseEdit::NewDetailNode(TBaseDetail* /*detail*/, QTreeWidgetItem* parent) {
  return parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
}

bool TfmBaseEdit::FillDetailNodeFromRow(TBaseDetail* /*detail*/, const TBaseStore& /*row*/,
                                        QTreeWidgetItem* /*node*/, bool& /*keep*/) {
  return false;
}

void TfmBaseEdit::StoreDetailControls(TBaseDetail* /*detail*/) {}

void TfmBaseEdit::SetNewDefaults() {}

void TfmBaseEdit::SetDetailDefaults(TBaseDetail* /*detail*/) {}

bool TfmBaseEdit::IsDetailModified() const { return false; }

bool TfmBaseEdit::AreDetailsModified() const { return false; }

bool TfmBaseEdit::Save(qdl::SaveFor /*saveFor*/) { return true; }

// ---- the record -----------------------------------------------------------------------------

// The window's base and the form interface both declare it; one body serves both.
void TfmBaseEdit::SetDataObject(TBaseVKey* dataObject) {
  // A window given another record is that record's alone: the one before must not reach the
  // window any more (it would release it again when it goes).
  if (DataObject && DataObject != dataObject && DataObject->fmEditForm() == this)
    DataObject->ReleaseEditForm(true);
  TfmBaseChecks::SetDataObject(dataObject);
}

void TfmBaseEdit::LoadControls() {
  SetReadOnlyState();
  ClearCheckResults();
  if (!DataObject) return;
  LoadLookupKey(DataObject, edvKey);
  edvKey->setText(DataObject->VKey);
}

void TfmBaseEdit::StoreControls() {
  if (!DataObject) return;
  StoreLookupKey(edvKey, DataObject);
  DataObject->VKey = edvKey->text();
}

bool TfmBaseEdit::IsMasterModified() const {
  if (EditMode == TEditMode::emView || !DataObject) return false;
  const bool keyDiffers = IsAlphaKeyedObject(DataObject)
                              ? DataObject->GetIDAlpha() != edvKey->LookupIDAlpha
                              : DataObject->GetID() != edvKey->LookupID;
  return keyDiffers || DataObject->VKey != edvKey->text();
}

void TfmBaseEdit::SetReadOnlyState() {
  const bool view = EditMode == TEditMode::emView;
  // In view mode the text fields show the read-only colour, so that they do not look as if they
  // took typing; back in an editing mode they take the normal colour again.
  const QColor readOnly = qdl::colorFromStored(BaseConfig.ReadOnlyColor);
  const auto showState = [view, &readOnly](QWidget* control) {
    const QColor normal = QApplication::palette().color(QPalette::Base);
    const QColor wanted = view ? readOnly : normal;
    QPalette palette = control->palette();
    if (palette.color(QPalette::Base) == wanted ||
        (!view && palette.color(QPalette::Base) != readOnly))
      return;
    palette.setColor(QPalette::Base, wanted);
    control->setPalette(palette);
  };
  // The kind first: most widgets are none of these, and their names need not be read.
  ForEachDescendantWidget(this, [view, &showState](QWidget* control) {
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
      if (IsQtInternal(control)) return;
      line->setReadOnly(view);
      showState(control);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
      if (IsQtInternal(control)) return;
      plain->setReadOnly(view);
      showState(control);
    } else if (auto* text = qobject_cast<QTextEdit*>(control)) {
      if (IsQtInternal(control)) return;
      text->setReadOnly(view);
      showState(control);
    } else if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control) ||
               qobject_cast<QComboBox*>(control)) {
      if (!IsQtInternal(control)) control->setEnabled(!view);
    }
  });
  // The key stays open for paging to another record by its key.
  edvKey->setReadOnly(false);
  QPalette keyPalette = edvKey->palette();
  keyPalette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
  edvKey->setPalette(keyPalette);
  sbSave->setEnabled(!view);
  SetCaptionMark(view ? QStringLiteral("schreibgeschützt") : QString());
}

void TfmBaseEdit::GetCaptionSuffix(QWidget* control, QString& text, bool& show) {
  if (control != edvKey) return;
  text = edvKey->text();
  // A number not yet drawn (a new record's "0") names no record.
  if (DataObject && DataObject->NumericKey && text.trimmed().toLongLong() <= 0) text.clear();
  show = true;
}

void TfmBaseEdit::InitForm() {
  {
    const FocusChainHold hold(*this);
    LoadControls();
    SetReadOnlyState();
    if (EditMode == TEditMode::emNew || EditMode == TEditMode::emNewSeries) SetNewDefaults();
  }
  AskOnClose = EditMode != TEditMode::emView;
  CheckMasterControls(pc->currentWidget(), qdl::Interaction::Interactive);
  QWidget* first = FirstControl;
  // A key the window draws at the save is read-only: typing starts in the first open field.
  if (auto* line = qobject_cast<QLineEdit*>(first);
      line && line->isReadOnly() && EditMode != TEditMode::emView)
    first = FirstOpenControl(pc->currentWidget());
  if (first && pc->currentWidget()->isAncestorOf(first) && first->isEnabled() &&
      first->focusPolicy() != Qt::NoFocus) {
    first->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(first)) line->selectAll();
  }
}

bool TfmBaseEdit::LocateKey(QLineEdit* edit) {
  if (edit != edvKey || !DataObject) return false;
  if (DataObject->FindByVKey(edit->text(), false, true)) return true;
  qdl::messageDlg(MsgKeyNotFound, qdl::MsgDlgType::mtError, qdl::mbOK);
  return false;
}

bool TfmBaseEdit::vKeyKeyPress(QLineEdit* edit, QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter || EditMode != TEditMode::emView) return false;
  if (LocateKey(edit)) {
    LoadControls();
    CheckMasterControls(pc->currentWidget(), qdl::Interaction::Interactive);
    edit->selectAll();
  }
  return true;
}

bool TfmBaseEdit::eventFilter(QObject* watched, QEvent* event) {
  // The key edit's own key handler; paging by key in view mode comes before Enter moving on.
  if (watched == edvKey && event->type() == QEvent::KeyPress) {
    bool consumed = false;
    qdl::guarded([&] { consumed = vKeyKeyPress(edvKey, static_cast<QKeyEvent*>(event)); });
    if (consumed) return true;
  }
  return TfmBaseChecks::eventFilter(watched, event);
}

// ---- closing --------------------------------------------------------------------------------

bool TfmBaseEdit::FormCloseQuery() {
  if (!AskOnClose) return true;
  if (DataObject) DataObject->SetModified(false);
  bool allowed = true;
  if (IsMasterModified() || IsDetailModified() || AreDetailsModified()) {
    QString question = MsgSaveChanges;
    if (ClosingForExit) {
      QString record = windowTitle();
      const QString company = qdl::companyCaptionSuffix();
      if (!company.isEmpty() && record.endsWith(company)) record.chop(company.size());
      question = record + QStringLiteral("\n\n") + question;
    }
    switch (qdl::messageDlg(question, qdl::MsgDlgType::mtConfirmation,
                            qdl::mbYes | qdl::mbNo | qdl::mbCancel)) {
      case qdl::mrYes: {
        // While the program ends, a server that stopped answering must not keep it from ending:
        // the save is bounded and fails then, keeping the window with what was typed.
        std::optional<qdl::CallBound> bound;
        if (db::Connection* connection = DataObject ? DataObject->Connection() : nullptr;
            connection && ClosingForExit)
          bound.emplace(*connection, qdl::writeBound(*connection));
        allowed = Save(qdl::SaveFor::Closing);
        break;
      }
      case qdl::mrNo:
        break;
      default:
        allowed = false;
        break;
    }
  }
  if (allowed) AskOnClose = false;
  return allowed;
}

void TfmBaseEdit::closeEvent(QCloseEvent* event) {
  // An error while asking keeps the window and what was typed in it.
  bool allowed = false;
  qdl::guarded([&] { allowed = FormCloseQuery(); });
  if (!allowed) {
    event->ignore();
    return;
  }
  TfmBaseChecks::closeEvent(event);
  if (modalLoop_) modalLoop_->quit();
}

void TfmBaseEdit::EndModal(int result) {
  if (modalResult_) *modalResult_ = result;
}

void TfmBaseEdit::FormCreate() {
  IsModal = false;
  AlwaysWrite = true;
  // Window positions, grid layouts and translations are keyed by the class, not the object name.
  setProperty(qdl::kFormClassNameProperty, FormClassName());
  TfmBaseChecks::FormCreate();
  // The save button stands right of the abort button.
  auto* buttons = static_cast<QBoxLayout*>(paButton->layout());
  const int save = buttons->indexOf(sbSave);
  const int abort = buttons->indexOf(sbAbort);
  if (save >= 0 && abort >= 0 && save < abort) {
    buttons->removeWidget(sbSave);
    buttons->insertWidget(buttons->indexOf(sbAbort) + 1, sbSave);
  }
}

void TfmBaseEdit::FormShow() {
  TfmBaseChecks::FormShow();
  // A window that widened on a page of long rows changed its width under the user's eyes.
  for (const qdl::DetailPage& page : detailPages_)
    for (QObject* child : page.Tree->children())
      if (auto* onShow = dynamic_cast<FitColumnsOnShow*>(child)) onShow->FitPending();
  qdl::widenWindowForPages(this);
}

void TfmBaseEdit::FormDestroy() {
  TfmBaseChecks::FormDestroy();
  TBaseVKey* object = DataObject;
  DataObject = nullptr;
  if (object && object->fmEditForm() == this) object->ReleaseEditForm(IsModal);
}

// ---- qdl::EditForm --------------------------------------------------------------------------

void TfmBaseEdit::ShowNonModal() {
  qdl::FormRegistry::Instance().FormOpened(this);
  if (isMinimized())
    showNormal();
  else
    show();
  raise();
  activateWindow();
}

int TfmBaseEdit::ShowModal() {
  qdl::FormRegistry::Instance().FormOpened(this);
  setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  int result = qdl::mrCancel;
  modalLoop_ = &loop;
  modalResult_ = &result;
  const QPointer<TfmBaseEdit> self(this);
  show();
  loop.exec(QEventLoop::DialogExec);
  // The window may have freed itself on closing.
  if (self) {
    modalLoop_ = nullptr;
    modalResult_ = nullptr;
  }
  return result;
}

void TfmBaseEdit::Release() {
  // Only a going record object frees its window: it is not handed back.
  beingDestroyed_ = true;
  DataObject = nullptr;
  if (modalLoop_) modalLoop_->quit();
  hide();
  deleteLater();
}

// ---- detail lists ---------------------------------------------------------------------------

const qdl::DetailPage* TfmBaseEdit::PageOf(const TBaseDetail* detail) const {
  for (const qdl::DetailPage& page : detailPages_)
    if (page.Detail == detail) return &page;
  return nullptr;
}

void TfmBaseEdit::FitDetailColumns(QTreeWidget* tree) {
  // A list on a page not shown is measured when it shows: measuring texts is most of loading a
  // list, and an address loads eight of them that the user may never look at.
  FitColumnsOnShow* onShow = nullptr;
  for (QObject* child : tree->children())
    if ((onShow = dynamic_cast<FitColumnsOnShow*>(child))) break;
  if (!onShow) onShow = new FitColumnsOnShow(tree);
  AlignAmountCaptions(tree);
  onShow->Pending = !tree->isVisible();
  if (!onShow->Pending) FitColumnsNow(tree);
}

// A detail list shows a few rows at least and takes the spare height of its page, instead of
// the two or three rows the fields below it would leave over; where the window has no room for
// that, its panels scroll.
void TfmBaseEdit::KeepDetailRows(QTreeWidget* tree) {
  const int row = std::max(tree->fontMetrics().height() + 6, tree->iconSize().height());
  const int chrome = tree->header()->sizeHint().height() + 2 * tree->frameWidth() +
                     tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
  tree->setMinimumHeight(std::max(tree->minimumHeight(), chrome + qdl::kDetailListRows * row));
  if (auto* box = qobject_cast<QBoxLayout*>(tree->parentWidget() ? tree->parentWidget()->layout()
                                                                 : nullptr))
    box->setStretchFactor(tree, 1);
}

void TfmBaseEdit::BindDetailPage(const qdl::DetailPage& page) {
  // A window given another record binds its trees again: the page takes the new record's list,
  // and the connections made the first time, which read the list from the page, follow it.
  const auto bound =
      std::find_if(detailPages_.begin(), detailPages_.end(),
                   [&page](const qdl::DetailPage& other) { return other.Tree == page.Tree; });
  if (bound != detailPages_.end()) {
    *bound = page;
    return;
  }
  const std::size_t index = detailPages_.size();
  detailPages_.push_back(page);
  const auto detail = [this, index] { return detailPages_[index].Detail; };
  QTreeWidget* tree = page.Tree;
  if (page.RecordNrColumn >= 0) {
    const QSignalBlocker blocker(HeaderOfHiddenTree(tree));
    tree->setColumnHidden(page.RecordNrColumn, true);
  }
  // One line per row: the tree need not measure every row to lay out its scroll range.
  tree->setUniformRowHeights(true);
  KeepDetailRows(tree);
  FitDetailColumns(tree);
  connect(tree, &QTreeWidget::currentItemChanged, this,
          [this, detail, tree](QTreeWidgetItem* node, QTreeWidgetItem* oldNode) {
            qdl::guarded([&] { ChangeDetailNode(detail(), tree, oldNode, node); });
          });
  connect(tree, &QTreeWidget::itemActivated, this,
          [this, detail] { qdl::guarded([&] { FocusDetail(detail()); }); });
  const auto bind = [this](QAbstractButton* button, auto action) {
    if (button)
      connect(button, &QAbstractButton::clicked, this, [action] { qdl::guarded(action); });
  };
  bind(page.New, [this, detail, tree] { NewDetail(detail(), tree); });
  bind(page.Save, [this, detail, tree] { SaveDetail(detail(), tree); });
  bind(page.Cancel, [this, detail, tree] { CancelDetail(detail(), tree); });
  bind(page.Delete, [this, detail, tree] { DeleteDetail(detail(), tree); });
  bind(page.Copy, [this, detail, tree] { CopyDetail(detail(), tree); });
}

int TfmBaseEdit::NodeRecordNr(TBaseDetail* detail, const QTreeWidgetItem* node) {
  const int column = GetRecordNrColumn(detail);
  if (!node || column < 0) return 0;
  return node->data(column, Qt::DisplayRole).toInt();
}

void TfmBaseEdit::SortDetail(
    TBaseDetail* detail, QTreeWidget* tree,
    const std::function<bool(const TBaseStore&, const TBaseStore&)>& less) {
  detail->SortRows(less);
  if (!tree) return;
  const QSignalBlocker blocker(tree);
  QTreeWidgetItem* current = tree->currentItem();
  QHash<int, QTreeWidgetItem*> nodeOf;
  QList<QTreeWidgetItem*> unconfirmed;
  for (QTreeWidgetItem* node : tree->invisibleRootItem()->takeChildren()) {
    if (const int recordNr = NodeRecordNr(detail, node); recordNr > 0)
      nodeOf.insert(recordNr, node);
    else
      unconfirmed.append(node);
  }
  QList<QTreeWidgetItem*> ordered;
  for (const auto& row : detail->Rows())
    if (QTreeWidgetItem* node = nodeOf.take(row->RecordNr())) ordered.append(node);
  ordered += nodeOf.values();
  ordered += unconfirmed;
  tree->addTopLevelItems(ordered);
  if (current) tree->setCurrentItem(current);
}

QTreeWidgetItem* TfmBaseEdit::AppendNode(QTreeWidget* tree, QTreeWidgetItem* parent) {
  if (parent) return new QTreeWidgetItem(parent);
  auto* node = new QTreeWidgetItem;
  tree->addTopLevelItem(node);
  return node;
}

void TfmBaseEdit::RemoveNode(QTreeWidget* tree, QTreeWidgetItem* node) {
  const QSignalBlocker blocker(tree);
  delete node;
}

void TfmBaseEdit::FocusFirstDetailControl(TBaseDetail* detail) {
  QWidget* control = GetFirstDetailControl(detail);
  if (control && control->isEnabled() && control->isVisible()) control->setFocus();
}

void TfmBaseEdit::StartNewDetailRow(TBaseDetail* detail) {
  UpdateDetailButtons(detail);
  qdl::quietUntilLeft(GetFirstDetailControl(detail));
  FocusFirstDetailControl(detail);
  SetDetailDefaults(detail);
  if (QWidget* entered = focusWidget(); entered && qdl::isQuietUntilLeft(entered))
    ShowControlMessage(nullptr);
}

void TfmBaseEdit::NewDetail(TBaseDetail* detail, QTreeWidget* tree) {
  NewDetailRow(detail, tree, qdl::NewRowAs::Sibling);
}

void TfmBaseEdit::NewDetailRow(TBaseDetail* detail, QTreeWidget* tree, qdl::NewRowAs as) {
  QTreeWidgetItem* focused = tree->currentItem();
  QTreeWidgetItem* parent = nullptr;
  bool addNode = true;
  if (focused) {
    // The empty node of a row not yet confirmed is used again.
    addNode = NodeRecordNr(detail, focused) > 0;
    parent = as == qdl::NewRowAs::Child ? focused : focused->parent();
  }
  detail->NewRow(parent ? NodeRecordNr(detail, parent) : -1);
  LoadDetailControls(detail);
  if (addNode) tree->setCurrentItem(AppendNode(tree, parent));
  StartNewDetailRow(detail);
}

void TfmBaseEdit::InsertDetailRow(TBaseDetail* detail, QTreeWidget* tree, qdl::InsertAt at) {
  QTreeWidgetItem* focused = TopLevelOf(tree->currentItem());
  detail->NewRow(-1);
  LoadDetailControls(detail);
  int index = focused ? tree->indexOfTopLevelItem(focused) : tree->topLevelItemCount();
  if (focused && at == qdl::InsertAt::AfterFocused) ++index;
  auto* node = new QTreeWidgetItem;
  tree->insertTopLevelItem(index, node);
  tree->setCurrentItem(node);
  StartNewDetailRow(detail);
}

void TfmBaseEdit::SaveDetail(TBaseDetail* detail, QTreeWidget* tree) {
  if (!CheckDetailControls(tree->parentWidget(), qdl::CheckCache::UseCached,
                           qdl::Interaction::Silent)) {
    FocusErrorControl();
    qdl::messageDlg(CheckInputMessage(), qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  const bool isNew = detail->RowIndex() == -1;
  QTreeWidgetItem* focused = tree->currentItem();
  int position = -1;
  if (isNew && focused) {
    QTreeWidgetItem* following = NodeAfterSubtree(tree, focused);
    if (following && following->parent() == focused->parent())
      position = detail->IndexOfRecordNr(NodeRecordNr(detail, following));
  }
  StoreDetailControls(detail);
  detail->PostRow();
  if (focused) {
    bool keep = true;
    FillDetailNode(detail, focused, keep);
    if (!keep) RemoveNode(tree, focused);
    FitDetailColumns(tree);
  }
  // The new row came last in the list: it moves up to where its node stands.
  if (position >= 0)
    for (int index = detail->RowIndex(); index > position; --index)
      detail->ExchangeRows(index - 1, index);
  if (!isNew) {
    UpdateDetailButtons(detail);
    tree->setFocus();
  } else if (position < 0) {
    NewDetail(detail, tree);
  } else {
    InsertDetailRow(detail, tree, qdl::InsertAt::AfterFocused);
  }
}

bool TfmBaseEdit::CancelDetail(TBaseDetail* detail, QTreeWidget* tree) {
  GotoDetailRecordNr(detail, detail->RecordNr());
  UpdateDetailButtons(detail);
  return CheckDetailControls(tree->parentWidget(), qdl::CheckCache::Recheck,
                             qdl::Interaction::Silent);
}

void TfmBaseEdit::DeleteDetail(TBaseDetail* detail, QTreeWidget* tree) {
  QTreeWidgetItem* node = tree->currentItem();
  if (!node) return;
  if (BaseConfig.AskDeleteDetail &&
      qdl::messageDlg(MsgDeleteRecord, qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo) !=
          qdl::mrYes)
    return;
  const int recordNr = NodeRecordNr(detail, node);
  const int index = recordNr > 0 ? detail->IndexOfRecordNr(recordNr) : -1;
  if (index >= 0) {
    detail->DeleteRow(index);
    QTreeWidgetItem* next = NodeAfterSubtree(tree, node);
    if (!next) next = tree->itemAbove(node);
    if (next) tree->setCurrentItem(next);
    RemoveNode(tree, node);
  }
  EnsureDetailRow(detail, tree);
  UpdateDetailButtons(detail);
}

void TfmBaseEdit::CopyDetail(TBaseDetail* detail, QTreeWidget* tree) {
  QTreeWidgetItem* focused = tree->currentItem();
  QTreeWidgetItem* parent = focused ? focused->parent() : nullptr;
  detail->CopyRow(parent ? NodeRecordNr(detail, parent) : -1);
  QTreeWidgetItem* node = AppendNode(tree, parent);
  bool keep = true;
  FillDetailNode(detail, node, keep);
  if (keep)
    tree->setCurrentItem(node);
  else
    RemoveNode(tree, node);
}

void TfmBaseEdit::ChangeDetailNode(TBaseDetail* detail, QTreeWidget* tree, QTreeWidgetItem* oldNode,
                                   QTreeWidgetItem* node) {
  // Leaving the empty node of an unconfirmed row discards the row.
  if (oldNode && oldNode != node && NodeRecordNr(detail, oldNode) < 1) RemoveNode(tree, oldNode);
  if (const int recordNr = NodeRecordNr(detail, node); recordNr > 0) {
    GotoDetailRecordNr(detail, recordNr);
    UpdateDetailButtons(detail);
  }
  CheckDetailControls(tree->parentWidget(), qdl::CheckCache::Recheck, qdl::Interaction::Silent);
}

void TfmBaseEdit::FocusDetail(TBaseDetail* detail) { FocusFirstDetailControl(detail); }

void TfmBaseEdit::EnsureDetailRow(TBaseDetail* detail, QTreeWidget* tree) {
  if (tree->topLevelItemCount() > 0) return;
  detail->NewRow(-1);
  QTreeWidgetItem* node = AppendNode(tree, nullptr);
  {
    const QSignalBlocker blocker(tree);
    tree->setCurrentItem(node);
  }
  LoadDetailControls(detail);
  CheckDetailControls(tree->parentWidget(), qdl::CheckCache::Recheck,
                      qdl::Interaction::Interactive);
  UpdateDetailButtons(detail);
  SetDetailDefaults(detail);
}

bool TfmBaseEdit::GotoDetailRecordNr(TBaseDetail* detail, int recordNr) {
  const int index = recordNr > 0 ? detail->IndexOfRecordNr(recordNr) : -1;
  if (index >= 0)
    detail->GotoRow(index);
  else
    detail->NewRow(-1);
  LoadDetailControls(detail);
  return index >= 0;
}

void TfmBaseEdit::LoadDetailTree(TBaseDetail* detail, QTreeWidget* tree) {
  tree->setUpdatesEnabled(false);
  struct ResumeUpdates {
    QTreeWidget* tree;
    ~ResumeUpdates() { tree->setUpdatesEnabled(true); }
  } resume{tree};
  {
    const QSignalBlocker blocker(tree);
    tree->clear();
  }
  // Top-level nodes go into the tree in one step; children hang on their parents at once.
  QList<QTreeWidgetItem*> topLevel;
  std::map<int, QTreeWidgetItem*> nodeOf;
  try {
    const int count = detail->GetRowCount();
    for (int index = 0; index < count; ++index) {
      const TBaseStore& row = *detail->Rows()[static_cast<std::size_t>(index)];
      QTreeWidgetItem* node = nullptr;
      if (row.ReferenzRecordNr() == -1) {
        node = NewDetailNode(detail, nullptr);
        topLevel.push_back(node);
      } else {
        const auto parent = nodeOf.find(row.ReferenzRecordNr());
        if (parent == nodeOf.end()) throw qdl::BaseError(kParentNodeMissing);
        node = NewDetailNode(detail, parent->second);
      }
      bool keep = true;
      if (!FillDetailNodeFromRow(detail, row, node, keep)) {
        detail->GotoRow(index);
        FillDetailNode(detail, node, keep);
      }
      if (keep) {
        // Only the rows of a tree are looked up as parents.
        if (detail->Recursive) nodeOf[row.RecordNr()] = node;
      } else {
        topLevel.removeOne(node);
        delete node;
      }
    }
    // The last row is current afterwards, whichever way the nodes were filled.
    if (count > 0 && detail->RowIndex() != count - 1) detail->GotoRow(count - 1);
  } catch (...) {
    qDeleteAll(topLevel);
    throw;
  }
  {
    const QSignalBlocker blocker(tree);
    // Making a row current sizes the header's sections.
    const QSignalBlocker headerBlocker(HeaderOfHiddenTree(tree));
    tree->addTopLevelItems(topLevel);
    if (tree->topLevelItemCount() > 0) tree->setCurrentItem(tree->topLevelItem(0));
  }
  if (tree->topLevelItemCount() > 0 && PageOf(detail))
    ChangeDetailNode(detail, tree, nullptr, tree->topLevelItem(0));
  EnsureDetailRow(detail, tree);
  FitDetailColumns(tree);
}

void TfmBaseEdit::UpdateDetailButtons(TBaseDetail* detail) {
  const bool view = EditMode == TEditMode::emView;
  const bool current = detail->RowIndex() >= 0;
  const bool rows = detail->GetRowCount() > 0;
  qdl::DetailButtonStates states;
  states.CanNew = !view && current;
  states.CanNewChild = !view && current && detail->Recursive;
  states.CanInsert = !view && rows && current && detail->UseSortKey;
  states.CanCopy = !view && rows && current;
  states.CanMoveUp = !view && detail->RowIndex() > 0 && detail->UseSortKey;
  states.CanMoveDown =
      !view && current && detail->RowIndex() < detail->GetRowCount() - 1 && detail->UseSortKey;
  states.CanDelete = !view && rows && current;
  states.CanSave = !view;
  states.CanCancel = !view;
  EnableDetailButtons(detail, states);
}

bool TfmBaseEdit::ClosesAfterSave(TBaseResult code) const {
  // A save refused because another seat changed the row keeps the window with what was typed:
  // the user copies it or reopens the record, nothing is lost unasked. A series goes on after a
  // successful save.
  if (EditMode == TEditMode::emNewSeries) return false;
  return code == TBaseResult::bcOK;
}

bool TfmBaseEdit::ContinuesSeries(TBaseResult code) const {
  return EditMode == TEditMode::emNewSeries && code == TBaseResult::bcOK;
}
