/*
 * Edits one language record: its key, its names and two numbers chosen from lists. SetDataObject
 * binds the controls to the record's fields, and the base class moves the values through these
 * bindings. LoadControls has to rebuild the document language list before the base class loads,
 * because the stored number is a position in that list.
 */
#include "framework/ui/fSpracheEdit.h"

#include "framework/data/uSprache.h"
#include "framework/ui/FieldCaptions.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uMultiLangEdit.h"
#include "framework/ui/uTranslate.h"
#include "ui_fSpracheEdit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

TfmSpracheEdit::TfmSpracheEdit(QWidget* parent)
    : BoundEditWindow(parent), ui(std::make_unique<Ui::TfmSpracheEdit>()) {
  setObjectName(QStringLiteral("fmSpracheEdit"));
  ui->setupUi(this);
  laBeschreibung = ui->laBeschreibung;
  mlBeschreibung = ui->mlBeschreibung;
  laNummer = ui->laNummer;
  cbNummer = ui->cbNummer;
  laDokumentSprache = ui->laDokumentSprache;
  cbDokumentSprache = ui->cbDokumentSprache;
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Sprache"));
  edvKey->setMaxLength(10);
  // The casts give the controls one common type, which the braced list of the loop requires.
  for (QWidget* control : {static_cast<QWidget*>(mlBeschreibung), static_cast<QWidget*>(cbNummer),
                           static_cast<QWidget*>(cbDokumentSprache)})
    BindControlExit(control);
}

TfmSpracheEdit::~TfmSpracheEdit() = default;

namespace {

// The list names the document languages by code words ("german"); the operator reads them in
// German.
QString documentLanguageName(const QString& pair) {
  // An entry has the form code=word. "1=german" would still give "Italienisch", as the code
  // decides; an unknown code such as in "7=word" gives "word".
  const QString code = pair.section(u'=', 0, 0);
  if (code == u'0') return QStringLiteral("Deutsch");
  if (code == u'1') return QStringLiteral("Italienisch");
  if (code == u'2') return QStringLiteral("Englisch");
  return pair.section(u'=', 1);
}

}  // namespace

void TfmSpracheEdit::FormCreate() {
  // Their items are codes, not German words.
  if (Translator) {
    // Both exclusions are registered before the base FormCreate runs.
    Translator->ExcludeControl(this, cbNummer);
    Translator->ExcludeControl(this, cbDokumentSprache);
  }
  BoundEditWindow::FormCreate();
}

void TfmSpracheEdit::SetDataObject(TBaseVKey* dataObject) {
  BoundEditWindow::SetDataObject(dataObject);
  Sprache = dynamic_cast<TSprache*>(dataObject);
  // A data object of another type, or none, leaves the fields unbound here.
  if (!Sprache) return;
  // The names are reached through a function that returns a reference into the record, so the
  // record has to outlive the use of the binding.
  BindFields(
      {qdl::bindNames(mlBeschreibung,
                      [sprache = Sprache](int n) -> QString& { return sprache->Beschreibung(n); }),
       qdl::bindPosition(cbNummer, Sprache->SpracheNummer),
       qdl::bindPosition(cbDokumentSprache, Sprache->DokumentSprache)});
}

void TfmSpracheEdit::LoadControls() {
  // Filled afresh on every load, so that it never grows.
  cbDokumentSprache->clear();
  // The entries keep the order of DocumentLanguages; sorting them would shift the positions and
  // change the meaning of stored numbers.
  for (const QString& pair : Sprache->DocumentLanguages)
    cbDokumentSprache->addItem(documentLanguageName(pair));
  BoundEditWindow::LoadControls();
}

bool TfmSpracheEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!BoundEditWindow::CheckMasterControl(control, interaction)) return false;
  // An empty key is rejected only when creating or changing a record; other controls are left to
  // the base check.
  if (control == edvKey && (EditMode == TEditMode::emNew || EditMode == TEditMode::emChange))
    return CheckCondition(!edvKey->text().isEmpty(), control,
                          qdl::emptyFieldMessage(edvKey, MsgCheckInput));
  return true;
}
