/*
 * Edits one help text together with the help text of the window it belongs to. SetDataObject takes
 * the edited row and keeps a second row, Formularhilfe, on the same connection; LoadControls fills
 * both panes from them, StoreControls copies the upper pane back into the edited row, and
 * AfterSave writes the lower pane as a row of its own. Where the edited row is itself a window's
 * help, the lower pane and the second write drop out. The popup menu acts on FocusedRichEdit,
 * which eventFilter maintains from the focus events of the two panes.
 */
#include "framework/ui/fProgrammhilfeEdit.h"

#include "framework/data/uProgrammhilfe.h"
#include "framework/ui/FieldCaptions.h"
#include "framework/ui/RichTextPane.h"
#include "framework/ui/uEnhEdit.h"
#include "ui_fProgrammhilfeEdit.h"

#include <QtGui/QActionGroup>
#include <QtGui/QFocusEvent>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextCursor>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>

TfmProgrammhilfeEdit::TfmProgrammhilfeEdit(QWidget* parent)
    : TfmBaseEditMaster(parent), ui(std::make_unique<Ui::TfmProgrammhilfeEdit>()) {
  setObjectName(QStringLiteral("fmProgrammhilfeEdit"));
  ui->setupUi(this);
  // Only the close button in the title bar.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // The public members are plain pointers to controls that the generated form created, so they are
  // valid only after setupUi.
  laForm = ui->laForm;
  edForm = ui->edForm;
  laComponent = ui->laComponent;
  edComponent = ui->edComponent;
  Splitter1 = ui->Splitter1;
  laFeldhilfe = ui->laFeldhilfe;
  meText = ui->meText;
  laFormularhilfe = ui->laFormularhilfe;
  meTextFormular = ui->meTextFormular;
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Suchbegriff"));
  laBez->hide();
  edvKey->hide();
  // Equal stretch factors let both panes share additional room evenly when the window grows.
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 1);

  pmRichEdit = new QMenu(this);
  pmRichEdit->setObjectName(QStringLiteral("pmRichEdit"));
  miZeichen = pmRichEdit->addAction(QStringLiteral("&Zeichen"));
  miZeichen->setObjectName(QStringLiteral("miZeichen"));
  pmRichEdit->addSeparator();
  QMenu* alignment = pmRichEdit->addMenu(QStringLiteral("Ausrichtung"));
  alignment->setObjectName(QStringLiteral("miAusrichtung"));
  // An action group is exclusive by default, so checking one alignment unchecks the other two. Its
  // triggered signal also serves all three entries through one handler.
  auto* alignments = new QActionGroup(alignment);
  miLinks = alignment->addAction(QStringLiteral("Links"));
  miZentriert = alignment->addAction(QStringLiteral("Zentriert"));
  miRechts = alignment->addAction(QStringLiteral("Rechts"));
  for (QAction* item : {miLinks, miZentriert, miRechts}) {
    item->setCheckable(true);
    alignments->addAction(item);
  }
  miLinks->setObjectName(QStringLiteral("miLinks"));
  miZentriert->setObjectName(QStringLiteral("miZentriert"));
  miRechts->setObjectName(QStringLiteral("miRechts"));
  pmRichEdit->addSeparator();
  miKopieren = pmRichEdit->addAction(QStringLiteral("&Kopieren"));
  miKopieren->setObjectName(QStringLiteral("miKopieren"));
  miAusschneiden = pmRichEdit->addAction(QStringLiteral("&Ausschneiden"));
  miAusschneiden->setObjectName(QStringLiteral("miAusschneiden"));
  miEinfuegen = pmRichEdit->addAction(QStringLiteral("&Einfügen"));
  miEinfuegen->setObjectName(QStringLiteral("miEinfuegen"));

  connect(pmRichEdit, &QMenu::aboutToShow, this,
          [this] { qdl::guarded([this] { pmRichEditPopup(); }); });
  connect(miZeichen, &QAction::triggered, this,
          [this] { qdl::guarded([this] { miZeichenClick(); }); });
  connect(alignments, &QActionGroup::triggered, this,
          [this](QAction* item) { qdl::guarded([this, item] { miAusrichtungClick(item); }); });
  connect(miKopieren, &QAction::triggered, this, [this] {
    if (FocusedRichEdit) FocusedRichEdit->copy();
  });
  connect(miAusschneiden, &QAction::triggered, this, [this] {
    if (FocusedRichEdit) FocusedRichEdit->cut();
  });
  connect(miEinfuegen, &QAction::triggered, this, [this] {
    if (FocusedRichEdit) FocusedRichEdit->paste();
  });
  // Both panes replace the standard context menu with the shared one. The point arrives in the
  // pane's own coordinates, while popup expects screen coordinates.
  for (qdl::RichTextPane* pane : {meText, meTextFormular}) {
    pane->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pane, &QWidget::customContextMenuRequested, this,
            [this, pane](const QPoint& point) { pmRichEdit->popup(pane->mapToGlobal(point)); });
    BindControlExit(pane);
  }
  // A virtual call in a constructor resolves to this class's version, never to that of a derived
  // class. It comes last, when the controls and the menu exist.
  FormCreate();
}

// Defined here, where the types held by the unique_ptr members are complete; the header only
// forward-declares them.
TfmProgrammhilfeEdit::~TfmProgrammhilfeEdit() = default;

void TfmProgrammhilfeEdit::FormCreate() {
  TfmBaseEditMaster::FormCreate();
  FocusedRichEdit = nullptr;
  // The window keeps its place and its size.
  SaveBounds = true;
}

// Formularhilfe is created on first use and kept for later rows, until a row on another connection
// arrives. A data object of another type leaves Programmhilfe null, which the other methods test
// before they use it.
void TfmProgrammhilfeEdit::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseEditMaster::SetDataObject(dataObject);
  Programmhilfe = dynamic_cast<TProgrammhilfe*>(dataObject);
  // On the edited row's connection: it is written inside the same save transaction.
  if (Programmhilfe &&
      (!Formularhilfe || Formularhilfe->Connection() != Programmhilfe->Connection()))
    Formularhilfe = qdl::createRecord<TProgrammhilfe>(Programmhilfe->Connection());
}

// Compares the values in the row, not the text in the fields. Form "fmA" with Component "fmA" is
// the help of the window itself; Component "edB" is the help of a control in it. Without a row the
// answer is false.
bool TfmProgrammhilfeEdit::IsWindowHelp() const {
  return Programmhilfe && Programmhilfe->Form == Programmhilfe->Component;
}

void TfmProgrammhilfeEdit::LoadControls() {
  TfmBaseEditMaster::LoadControls();
  if (!Programmhilfe) return;
  edForm->setText(Programmhilfe->Form);
  edComponent->setText(Programmhilfe->Component);
  meText->SetRtf(Programmhilfe->Text);
  // A window's help is stored under the window's name in both columns, hence the same value twice.
  if (Formularhilfe->FindHelp(Programmhilfe->Form, Programmhilfe->Form)) {
    meTextFormular->SetRtf(Formularhilfe->Text);
  } else {
    // Without a stored window help, the row and the pane are both emptied, so that nothing of a
    // previously loaded window remains. AfterSave then fills the row from the lower pane.
    Formularhilfe->Reset();
    meTextFormular->SetRtf(QString());
  }
}

void TfmProgrammhilfeEdit::StoreControls() {
  if (Programmhilfe) {
    // With numeric keys, a key that does not read as a positive number is replaced by the next
    // number: an empty field or "abc" converts to 0 and is replaced, "17" stays. This happens
    // before the base StoreControls runs, so the field already holds the final key by then.
    if (Programmhilfe->NumericKey && edvKey->text().trimmed().toInt() <= 0)
      edvKey->setText(QString::number(Programmhilfe->GetNextNumber()));
    Programmhilfe->Form = edForm->text();
    Programmhilfe->Component = edComponent->text();
    Programmhilfe->Text = meText->Rtf();
  }
  TfmBaseEditMaster::StoreControls();
}

// The window's help is written only after the base step succeeded. A failure of this second write
// becomes the result of the whole step, so the caller sees it.
TBaseResult TfmProgrammhilfeEdit::AfterSave() {
  const TBaseResult code = TfmBaseEditMaster::AfterSave();
  if (code != TBaseResult::bcOK || !Programmhilfe || IsWindowHelp()) return code;
  // Every save of a control's help writes its window's help too.
  Formularhilfe->Form = Programmhilfe->Form;
  // The window's name goes into both columns, which is the form in which LoadControls looks the
  // row up.
  Formularhilfe->Component = Programmhilfe->Form;
  Formularhilfe->Text = meTextFormular->Rtf();
  Formularhilfe->SetModified(true);
  return Formularhilfe->WriteData();
}

bool TfmProgrammhilfeEdit::IsMasterModified() const {
  // In view mode or without a row, the fields and panes are not compared and the base class alone
  // decides.
  if (EditMode == TEditMode::emView || !Programmhilfe) return TfmBaseEditMaster::IsMasterModified();
  // A pane emptied of all text counts as unchanged. Each pane is compared with what it showed
  // after loading, which is the stored text as the pane writes it.
  const auto paneChanged = [](const qdl::RichTextPane* pane) {
    return pane->HasText() && pane->Rtf() != pane->LoadedRtf();
  };
  // The lower pane counts only while it belongs to a control's help. For a window's own help it is
  // hidden and AfterSave does not write it.
  return TfmBaseEditMaster::IsMasterModified() || edForm->text() != Programmhilfe->Form ||
         edComponent->text() != Programmhilfe->Component || paneChanged(meText) ||
         (!IsWindowHelp() && paneChanged(meTextFormular));
}

bool TfmProgrammhilfeEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  // The key is required only while a row is being created or changed; in other modes an empty key
  // passes.
  if (control == edvKey && (EditMode == TEditMode::emNew || EditMode == TEditMode::emChange))
    return CheckCondition(!edvKey->text().isEmpty(), control,
                          qdl::emptyFieldMessage(edvKey, MsgCheckInput));
  return true;
}

void TfmProgrammhilfeEdit::GetCaptionSuffix(QWidget* control, QString& text, bool& show) {
  // The caption control, without a key in the caption.
  if (control != edvKey) return;
  text.clear();
  show = true;
}

void TfmProgrammhilfeEdit::FormShow() {
  TfmBaseEditMaster::FormShow();
  // The one pane left shows the window's help, so its label takes over the caption of the hidden
  // lower one.
  if (IsWindowHelp()) {
    ui->paFormularhilfe->hide();
    laFormularhilfe->hide();
    meTextFormular->hide();
    laFeldhilfe->setText(laFormularhilfe->text());
  }
  // Removes the selection but leaves the cursor position as it was.
  for (qdl::RichTextPane* pane : {meText, meTextFormular}) {
    QTextCursor cursor = pane->textCursor();
    cursor.clearSelection();
    pane->setTextCursor(cursor);
  }
}

// Only observes the focus; the event always goes on to the base class, whose result is returned.
bool TfmProgrammhilfeEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == meText || watched == meTextFormular) {
    // Opening the popup menu takes the focus from the pane with PopupFocusReason. Clearing the
    // pointer then would leave the menu entries without a target.
    if (event->type() == QEvent::FocusIn) {
      FocusedRichEdit = static_cast<qdl::RichTextPane*>(watched);
    } else if (event->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
      // The popup menu takes the focus only while it is open.
      FocusedRichEdit = nullptr;
    }
  }
  return TfmBaseEditMaster::eventFilter(watched, event);
}

// Runs each time the menu is about to open. Without a focused pane, or with a read-only one, the
// entries that change text are disabled.
void TfmProgrammhilfeEdit::pmRichEditPopup() {
  const bool editable = FocusedRichEdit && !FocusedRichEdit->isReadOnly();
  for (QAction* item : {miZeichen, miLinks, miZentriert, miRechts, miAusschneiden, miEinfuegen})
    item->setEnabled(editable);
  // The submenu is found by the object name given in the constructor; the two strings have to
  // match.
  pmRichEdit->findChild<QMenu*>(QStringLiteral("miAusrichtung"))->setEnabled(editable);
  miKopieren->setEnabled(true);
  if (!FocusedRichEdit) return;
  // setChecked does not emit triggered, so showing the current alignment does not apply it to the
  // text again.
  switch (FocusedRichEdit->Alignment()) {
    case qdl::RtfAlignment::Left:
      miLinks->setChecked(true);
      break;
    case qdl::RtfAlignment::Center:
      miZentriert->setChecked(true);
      break;
    case qdl::RtfAlignment::Right:
      miRechts->setChecked(true);
      break;
  }
}

void TfmProgrammhilfeEdit::miZeichenClick() {
  // Kept in a local variable because the font dialog takes the focus, upon which eventFilter sets
  // FocusedRichEdit to null.
  qdl::RichTextPane* pane = FocusedRichEdit;
  if (!pane || pane->isReadOnly()) return;
  // The format of the selection, or the one typing would use.
  bool confirmed = false;
  const QFont font = QFontDialog::getFont(&confirmed, pane->currentCharFormat().font(), this,
                                          QString(), QFontDialog::DontUseNativeDialog);
  if (!confirmed) return;
  // The format carries font properties only. Merging it leaves others, such as the text colour, as
  // they are.
  QTextCharFormat format;
  format.setFont(font);
  pane->mergeCurrentCharFormat(format);
}

void TfmProgrammhilfeEdit::miAusrichtungClick(QAction* item) {
  if (!FocusedRichEdit || FocusedRichEdit->isReadOnly()) return;
  // Keeps the check mark right when the method is called directly instead of through the menu.
  item->setChecked(true);
  FocusedRichEdit->SetAlignment(item == miZentriert ? qdl::RtfAlignment::Center
                                : item == miRechts  ? qdl::RtfAlignment::Right
                                                    : qdl::RtfAlignment::Left);
}
