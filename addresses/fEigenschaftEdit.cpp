#include "addresses/fEigenschaftEdit.h"

#include "addresses/uEigenschaft.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uMultiLangEdit.h"
#include "ui_fEigenschaftEdit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>

TfmEigenschaftEdit::TfmEigenschaftEdit(QWidget* parent)
    : TfmBaseEditMaster(parent), ui(std::make_unique<Ui::TfmEigenschaftEdit>()) {
  setObjectName(QStringLiteral("fmEigenschaftEdit"));
  ui->setupUi(this);
  laBeschreibung = ui->laBeschreibung;
  mlBeschreibung = ui->mlBeschreibung;
  cbIs_Inaktiv = ui->cbIs_Inaktiv;
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Kürzel"));
  edvKey->setMaxLength(20);  // the column's width
  for (QWidget* control :
       {static_cast<QWidget*>(mlBeschreibung), static_cast<QWidget*>(cbIs_Inaktiv)})
    BindControlExit(control);
}

TfmEigenschaftEdit::~TfmEigenschaftEdit() = default;

void TfmEigenschaftEdit::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseEditMaster::SetDataObject(dataObject);
  Eigenschaft = dynamic_cast<TEigenschaft*>(dataObject);
}

void TfmEigenschaftEdit::LoadControls() {
  TfmBaseEditMaster::LoadControls();
  for (int n = 1; n <= 5; ++n) mlBeschreibung->SetLanguageText(n, Eigenschaft->Beschreibung(n));
  cbIs_Inaktiv->setChecked(Eigenschaft->IS_INAKTIV);
}

void TfmEigenschaftEdit::StoreControls() {
  for (int n = 1; n <= 5; ++n) Eigenschaft->Beschreibung(n) = mlBeschreibung->GetLanguageText(n);
  Eigenschaft->IS_INAKTIV = cbIs_Inaktiv->isChecked();
  TfmBaseEditMaster::StoreControls();
}

bool TfmEigenschaftEdit::IsMasterModified() const {
  if (EditMode == TEditMode::emView || !Eigenschaft) return TfmBaseEditMaster::IsMasterModified();
  for (int n = 1; n <= 5; ++n)
    if (mlBeschreibung->GetLanguageText(n) != Eigenschaft->Beschreibung(n)) return true;
  return TfmBaseEditMaster::IsMasterModified() ||
         cbIs_Inaktiv->isChecked() != Eigenschaft->IS_INAKTIV;
}

bool TfmEigenschaftEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  if (control == edvKey)
    return CheckCondition(!edvKey->text().isEmpty(), control,
                          QStringLiteral("Bezeichnung darf nicht leer sein."));
  return true;
}
