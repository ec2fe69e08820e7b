#include "members/fVerwandschaftsgradEdit.h"

#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uMultiLangEdit.h"
#include "members/uVerwandschaftsgrad.h"
#include "ui_fVerwandschaftsgradEdit.h"

#include <QtWidgets/QLabel>

TfmVerwandschaftsgradEdit::TfmVerwandschaftsgradEdit(QWidget* parent)
    : TfmBaseEditMaster(parent), ui(std::make_unique<Ui::TfmVerwandschaftsgradEdit>()) {
  setObjectName(QStringLiteral("fmVerwandschaftsgradEdit"));
  ui->setupUi(this);
  laBeschreibung = ui->laBeschreibung;
  mlBeschreibung = ui->mlBeschreibung;
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Suchbegriff"));
  edvKey->setMaxLength(30);  // the column's width
  BindControlExit(mlBeschreibung);
}

TfmVerwandschaftsgradEdit::~TfmVerwandschaftsgradEdit() = default;

void TfmVerwandschaftsgradEdit::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseEditMaster::SetDataObject(dataObject);
  Verwandschaftsgrad = dynamic_cast<TVerwandschaftsgrad*>(dataObject);
}

void TfmVerwandschaftsgradEdit::LoadControls() {
  TfmBaseEditMaster::LoadControls();
  for (int n = 1; n <= 5; ++n)
    mlBeschreibung->SetLanguageText(n, Verwandschaftsgrad->Beschreibung(n));
}

void TfmVerwandschaftsgradEdit::StoreControls() {
  for (int n = 1; n <= 5; ++n)
    Verwandschaftsgrad->Beschreibung(n) = mlBeschreibung->GetLanguageText(n);
  TfmBaseEditMaster::StoreControls();
}

bool TfmVerwandschaftsgradEdit::IsMasterModified() const {
  if (EditMode == TEditMode::emView || !Verwandschaftsgrad)
    return TfmBaseEditMaster::IsMasterModified();
  for (int n = 1; n <= 5; ++n)
    if (mlBeschreibung->GetLanguageText(n) != Verwandschaftsgrad->Beschreibung(n)) return true;
  return TfmBaseEditMaster::IsMasterModified();
}

bool TfmVerwandschaftsgradEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  if (control == edvKey)
    return CheckCondition(!edvKey->text().isEmpty(), control,
                          QStringLiteral("Bezeichnung darf nicht leer sein."));
  return true;
}
