/*
 * Lets an operator arrange a button bar: a list of buttons on offer, a list of those in use, and a
 * replacement caption for each used button. LoadConfiguration must run first, since it creates the
 * two table records, offers the usable actions and moves those of the stored bar across. The add,
 * remove, up and down handlers then move list items, and each ends in lbUseClick to refresh the
 * caption field and the arrows. Nothing reaches the database until sbOKClick replaces the
 * operator's rows in one transaction. Normalized action names link list items, captions and
 * database keys.
 */
#include "shell/fSpeedMenuConfig.h"

#include "base/uMessageDialogs.h"
#include "framework/data/uBaseTypes.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/NamedWidget.h"
#include "framework/ui/WidgetWindow.h"
#include "shell/uRechteTables.h"

#include <QtCore/QCollator>
#include <QtGui/QAction>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

QToolButton* arrowButton(QWidget* parent, const char* name, Qt::ArrowType arrow) {
  auto* button = qdl::newNamed<QToolButton>(parent, name);
  button->setArrowType(arrow);
  return button;
}

QToolButton* textButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = qdl::newNamed<QToolButton>(parent, name, text);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

// Carries no UserRole data, which is how ItemAction tells a separator from a button. The caller
// owns the item until a list takes it.
QListWidgetItem* separatorItem() {
  return new QListWidgetItem(TfmSpeedMenuConfig::SeparatorText());
}

// The key for ReplacementTexts and for matching stored actions. The action must not be null, so
// separators have to be sorted out beforehand.
QString actionName(const QAction* action) { return NormalizeActionName(action->objectName()); }

}  // namespace

QString TfmSpeedMenuConfig::SeparatorText() { return QStringLiteral("----------"); }

TfmSpeedMenuConfig::TfmSpeedMenuConfig(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmSpeedMenuConfig"));
  setWindowTitle(QStringLiteral("Konfiguration"));
  resize(560, 420);

  laVerfuegbar = qdl::newNamed<QLabel>(this, "laVerfuegbar");
  laVerfuegbar->setText(QStringLiteral("Verfügbare Schaltflächen"));
  lbAvail = qdl::newNamed<QListWidget>(this, "lbAvail");
  laVerwendet = qdl::newNamed<QLabel>(this, "laVerwendet");
  laVerwendet->setText(QStringLiteral("Verwendete Schaltflächen"));
  lbUse = qdl::newNamed<QListWidget>(this, "lbUse");
  laErsatz = qdl::newNamed<QLabel>(this, "laErsatz");
  laErsatz->setText(QStringLiteral("Ersatztext"));
  edErsatztext = qdl::newNamed<QLineEdit>(this, "edErsatztext");
  laErsatz->setBuddy(edErsatztext);
  sbAdd = arrowButton(this, "sbAdd", Qt::RightArrow);
  sbRemove = arrowButton(this, "sbRemove", Qt::LeftArrow);
  sbUp = arrowButton(this, "sbUp", Qt::UpArrow);
  sbDown = arrowButton(this, "sbDown", Qt::DownArrow);
  paButtons = qdl::newNamed<QWidget>(this, "paButtons");
  // Lets the panel hold the focus, which sbOKClick moves here to take it off the caption field.
  paButtons->setFocusPolicy(Qt::StrongFocus);
  sbOK = textButton(paButtons, "sbOK", QStringLiteral("&Speichern"));
  sbCancel = textButton(paButtons, "sbCancel", QStringLiteral("&Abbrechen"));

  auto* moveButtons = new QVBoxLayout;
  moveButtons->addStretch();
  moveButtons->addWidget(sbAdd);
  moveButtons->addWidget(sbRemove);
  moveButtons->addStretch();
  auto* orderButtons = new QVBoxLayout;
  orderButtons->addStretch();
  orderButtons->addWidget(sbUp);
  orderButtons->addWidget(sbDown);
  orderButtons->addStretch();
  auto* caption = new QHBoxLayout;
  caption->addWidget(laErsatz);
  caption->addWidget(edErsatztext);
  auto* buttons = new QHBoxLayout(paButtons);
  buttons->addStretch();
  buttons->addWidget(sbOK);
  buttons->addWidget(sbCancel);
  auto* layout = new QGridLayout(this);
  layout->addWidget(laVerfuegbar, 0, 0);
  layout->addWidget(laVerwendet, 0, 2);
  layout->addWidget(lbAvail, 1, 0);
  layout->addLayout(moveButtons, 1, 1);
  layout->addWidget(lbUse, 1, 2);
  layout->addLayout(orderButtons, 1, 3);
  layout->addLayout(caption, 2, 2);
  layout->addWidget(paButtons, 3, 0, 1, 4);

  saveErrorText_ = QStringLiteral("Die Schaltflächen konnten nicht gespeichert werden.");

  connect(lbAvail, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  // Arrow keys and code change the row too, so the caption field follows the current row and not
  // only mouse clicks.
  connect(lbUse, &QListWidget::currentRowChanged, this, [this] { lbUseClick(); });
  connect(lbAvail, &QListWidget::itemDoubleClicked, this, [this] { sbAddClick(); });
  connect(lbUse, &QListWidget::itemDoubleClicked, this, [this] { sbRemoveClick(); });
  // The caption is kept as it is typed, so it always belongs to the item it was typed for.
  connect(edErsatztext, &QLineEdit::textEdited, this, [this] { edErsatztextExit(); });
  connect(sbAdd, &QToolButton::clicked, this, [this] { sbAddClick(); });
  connect(sbRemove, &QToolButton::clicked, this, [this] { sbRemoveClick(); });
  connect(sbUp, &QToolButton::clicked, this, [this] { sbUpClick(); });
  connect(sbDown, &QToolButton::clicked, this, [this] { sbDownClick(); });
  connect(sbOK, &QToolButton::clicked, this, [this] { sbOKClick(); });
  connect(sbCancel, &QToolButton::clicked, this, [this] { sbCancelClick(); });
  UpdateButtons();
}

TfmSpeedMenuConfig::~TfmSpeedMenuConfig() = default;

void TfmSpeedMenuConfig::SetItalian() {
  setWindowTitle(QStringLiteral("Configurazione"));
  laVerfuegbar->setText(QStringLiteral("Speed buttons disponibili"));
  laVerwendet->setText(QStringLiteral("Speed buttons in uso"));
  laErsatz->setText(QStringLiteral("Testo"));
  sbOK->setText(QStringLiteral("&Salva"));
  sbCancel->setText(QStringLiteral("&Annulla"));
  saveErrorText_ = QStringLiteral("Non è stato possibile salvare i pulsanti.");
}

// Null for no item and for a separator, so callers use the result to tell buttons from the rest.
// The item holds a bare pointer: the actions must outlive the dialog's lists.
QAction* TfmSpeedMenuConfig::ItemAction(const QListWidgetItem* item) {
  return item ? qobject_cast<QAction*>(item->data(Qt::UserRole).value<QObject*>()) : nullptr;
}

// Inserts by the locale's order, ignoring case, and behind entries with an equal text. The list
// must already hold its separator.
void TfmSpeedMenuConfig::InsertAvailable(QListWidgetItem* item) {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Row 0 belongs to the separator, which sbAddClick recognises by that position. With separator,
  // Alpha, Gamma in the list, Beta passes Alpha, stops at Gamma and goes in at row 2.
  int row = 1;
  while (row < lbAvail->count() && collator.compare(lbAvail->item(row)->text(), item->text()) <= 0)
    ++row;
  lbAvail->insertItem(row, item);
}

// Rebuilds both lists from scratch. The order matters: the offered buttons and the keys must be
// there before the stored bar is read, because each stored row takes its item out of the offered
// list.
void TfmSpeedMenuConfig::LoadConfiguration(const TActionList& actionList, int operatorID,
                                           db::Connection* connection) {
  ActionList = actionList;
  OperatorID = operatorID;
  Speedmenu = qdl::createRecord<TRechte_Speedmenu>(connection);
  Action = qdl::createRecord<TRechte_Action>(connection);
  lbAvail->clear();
  lbUse->clear();
  ActionKeys.clear();
  ReplacementTexts.clear();

  lbAvail->addItem(separatorItem());
  for (QAction* action : ActionList) {
    // Hidden or disabled actions are not offered, so a stored row that names one finds no item
    // below and is skipped.
    if (!action->isVisible() || !action->isEnabled()) continue;
    QString text = StripAccelerator(action->text());
    // Marks actions that have an icon. The mark is display text only; matching goes by the object
    // name.
    if (!action->icon().isNull()) text.prepend(QStringLiteral("(*) "));
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, QVariant::fromValue<QObject*>(action));
    InsertAvailable(item);
  }

  for (bool row = Action->Open(BuildSqlCondition(QStringLiteral("actionlist"), QStringLiteral("="),
                                                 QStringLiteral("1"), false, true));
       row; row = Action->Next())
    ActionKeys.emplace(Action->ID, Action->VKey);
  Action->Close();

  // The bar's order: rows of one position (a seeded bar) follow their IDs.
  for (bool row = Speedmenu->Open(
           BuildSqlConditionInt(QStringLiteral("Operator_ID"), QStringLiteral("="), OperatorID),
           BuildOrderByClause(QStringLiteral("REIHENFOLGE"), QStringLiteral("ID")));
       row; row = Speedmenu->Next()) {
    // An ID of -1 stands for a separator, and sbOKClick writes the same value for one.
    if (Speedmenu->RechteActionID == -1) {
      lbUse->addItem(separatorItem());
      continue;
    }
    const auto key = ActionKeys.find(Speedmenu->RechteActionID);
    if (key == ActionKeys.end()) continue;
    // Names compare in their stored form: a name with é or ß upper-cases differently by
    // other rules.
    const QString name = NormalizeActionName(key->second);
    // Starts behind the separator, which has no action to take a name from. Taking the item out of
    // the list also means that a second stored row for the same action finds nothing and adds no
    // duplicate.
    for (int i = 1; i < lbAvail->count(); ++i) {
      if (actionName(ItemAction(lbAvail->item(i))) != name) continue;
      lbUse->addItem(lbAvail->takeItem(i));
      ReplacementTexts[name] = Speedmenu->Ersatzbeschreibung;
      break;
    }
  }
  Speedmenu->Close();
  lbAvail->setCurrentRow(-1);
  lbUse->setCurrentRow(-1);
  // Called directly because currentRowChanged is not emitted when the row was already -1; the
  // caption field must still be emptied and disabled.
  lbUseClick();
}

// With three used items, row 0 allows only down, row 2 only up, and row -1 neither.
void TfmSpeedMenuConfig::UpdateButtons() {
  const int use = lbUse->currentRow();
  sbAdd->setEnabled(lbAvail->count() > 0 && lbAvail->currentRow() >= 0);
  sbRemove->setEnabled(lbUse->count() > 0 && use >= 0);
  sbUp->setEnabled(use > 0);
  sbDown->setEnabled(use >= 0 && use < lbUse->count() - 1);
}

void TfmSpeedMenuConfig::lbUseClick() {
  // Only a button has a caption of its own.
  const QAction* action = ItemAction(lbUse->currentItem());
  // The lookup creates an empty caption for a button that has none yet. setText does not emit
  // textEdited, so filling the field does not write back to the map.
  edErsatztext->setText(action ? ReplacementTexts[actionName(action)] : QString());
  edErsatztext->setEnabled(action != nullptr);
  UpdateButtons();
}

// Stores the field's text under the current button; with a separator or no row current it does
// nothing.
void TfmSpeedMenuConfig::edErsatztextExit() {
  if (const QAction* action = ItemAction(lbUse->currentItem()))
    ReplacementTexts[actionName(action)] = edErsatztext->text();
}

void TfmSpeedMenuConfig::sbAddClick() {
  const int row = lbAvail->currentRow();
  if (row < 0) return;
  // The separator stays on offer: a bar may have any number of them.
  lbUse->addItem(row == 0 ? separatorItem() : lbAvail->takeItem(row));
  lbUse->setCurrentRow(lbUse->count() - 1);
  lbUseClick();
}

void TfmSpeedMenuConfig::sbRemoveClick() {
  const int row = lbUse->currentRow();
  if (row < 0) return;
  // takeItem hands the item over to this method, which must either put it into the other list or
  // delete it.
  QListWidgetItem* item = lbUse->takeItem(row);
  if (const QAction* action = ItemAction(item)) {
    // The caption goes with the button, so adding it again starts with an empty one.
    ReplacementTexts.erase(actionName(action));
    InsertAvailable(item);
  } else {
    delete item;
  }
  // Keeps the selection at the same place or on the new last row: removing row 2 of three gives
  // min(2, 1) = 1, and removing the only item gives -1, no selection.
  lbUse->setCurrentRow(std::min(row, lbUse->count() - 1));
  lbUseClick();
}

void TfmSpeedMenuConfig::sbUpClick() {
  const int row = lbUse->currentRow();
  if (row < 1) return;
  // The item is taken out before it is inserted, so the index counts in the shortened list. A, B,
  // C with row 2 becomes A, C, B.
  lbUse->insertItem(row - 1, lbUse->takeItem(row));
  lbUse->setCurrentRow(row - 1);
  lbUseClick();
}

void TfmSpeedMenuConfig::sbDownClick() {
  const int row = lbUse->currentRow();
  // The last row must stop here, as there is no neighbour below to change places with.
  if (row < 0 || row >= lbUse->count() - 1) return;
  // After the removal, row + 1 lies behind the former neighbour: A, B, C with row 0 leaves B, C
  // and becomes B, A, C.
  lbUse->insertItem(row + 1, lbUse->takeItem(row));
  lbUse->setCurrentRow(row + 1);
  lbUseClick();
}

void TfmSpeedMenuConfig::sbOKClick() {
  // A click on a tool button does not take the focus by default, so the caption field could still
  // hold it.
  paButtons->setFocus();
  edErsatztextExit();
  std::map<QString, int> ids;
  // Turns ID to name into name to ID for the rows to be written. If two keys normalize to the same
  // name, the first one met is kept.
  for (const auto& [id, vkey] : ActionKeys) ids.emplace(NormalizeActionName(vkey), id);

  // The old bar goes only together with the new one being stored.
  TBaseResult code = Speedmenu->StartTransaction();
  if (code == TBaseResult::bcOK)
    code = Speedmenu->DeleteWhere(
        BuildSqlConditionInt(QStringLiteral("Operator_ID"), QStringLiteral("="), OperatorID));
  // The first result other than bcOK ends the loop, and a failed start or delete keeps it from
  // running at all.
  for (int i = 0; i < lbUse->count() && code == TBaseResult::bcOK; ++i) {
    const QAction* action = ItemAction(lbUse->item(i));
    int actionID = -1;
    QString caption;
    if (action) {
      const auto found = ids.find(actionName(action));
      // A button without a key in the action table cannot be stored and is left out.
      if (found == ids.end()) continue;
      actionID = found->second;
      caption = ReplacementTexts[actionName(action)];
    }
    Speedmenu->Reset();
    Speedmenu->OperatorID = OperatorID;
    Speedmenu->RechteActionID = actionID;
    // The list position serves as sort key. Skipped buttons leave gaps, such as 0 and 2, which do
    // not disturb the order on loading.
    Speedmenu->Reihenfolge = i;
    Speedmenu->Ersatzbeschreibung = caption;
    code = Speedmenu->WriteData();
  }
  // Gets the first failure, or bcOK, and its own result decides whether the dialog closes.
  code = Speedmenu->EndTransaction(code);
  if (code == TBaseResult::bcOK) {
    accept();
    return;
  }
  QString text = saveErrorText_;
  if (code == TBaseResult::bcUnknownError && !LastErrorText.isEmpty())
    text += QStringLiteral("\n\n") + LastErrorText;
  // The dialog stays open after a failure, so the arrangement is kept and saving can be tried
  // again.
  qdl::messageDlg(text, qdl::MsgDlgType::mtError, qdl::mbOK);
}

void TfmSpeedMenuConfig::sbCancelClick() { reject(); }

void TfmSpeedMenuConfig::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Show events can come more than once; restoring only at the first keeps a position the operator
  // has chosen since.
  if (placed_) return;
  placed_ = true;
  qdl::restoreDialogPosition(this);
}

// accept and reject both end here, so the bounds are saved whether the operator stores or cancels.
void TfmSpeedMenuConfig::done(int result) {
  qdl::saveDialogBounds(this);
  QDialog::done(result);
}

// Runs the dialog modally for this object's operator and connection. True means that the new bar
// was stored, so the caller can tell when to rebuild it.
bool tBenutzerRechte::ShowButtonBarConfig(const TActionList& ActionList, const QString& language) {
  TfmSpeedMenuConfig dialog;
  if (language.toUpper() == QLatin1String("ITA")) dialog.SetItalian();
  dialog.LoadConfiguration(ActionList, OperatorID, Connection);
  dialog.setProperty("HelpContext", ButtonConfigHelpContext);
  return dialog.exec() == QDialog::Accepted;
}
