/*
 * Extends the catalogue editor by one check box, which is loaded, stored and compared with the
 * record beside the base class's own fields. SetDataObject must come before LoadControls and
 * StoreControls, as both work on Eigenschaft.
 */
#include "addresses/fEigenschaftEdit.h"

#include "addresses/uEigenschaft.h"
#include "ui_fEigenschaftEdit.h"

#include <QtWidgets/QCheckBox>

TfmEigenschaftEdit::TfmEigenschaftEdit(QWidget* parent)
    : CatalogueEdit(parent), ui(std::make_unique<Ui::TfmEigenschaftEdit>()) {
  setObjectName(QStringLiteral("fmEigenschaftEdit"));
  ui->setupUi(this);
  cbIs_Inaktiv = ui->cbIs_Inaktiv;
  AdoptCatalogueDesign(ui->pcDesigned, QStringLiteral("Kürzel"), 20);  // the column's width
  BindControlExit(cbIs_Inaktiv);
}

TfmEigenschaftEdit::~TfmEigenschaftEdit() = default;

void TfmEigenschaftEdit::SetDataObject(TBaseVKey* dataObject) {
  CatalogueEdit::SetDataObject(dataObject);
  // The cast gives null for an object of another type.
  Eigenschaft = dynamic_cast<TEigenschaft*>(dataObject);
}

void TfmEigenschaftEdit::LoadControls() {
  CatalogueEdit::LoadControls();
  cbIs_Inaktiv->setChecked(Eigenschaft->IS_INAKTIV);
}

void TfmEigenschaftEdit::StoreControls() {
  Eigenschaft->IS_INAKTIV = cbIs_Inaktiv->isChecked();
  CatalogueEdit::StoreControls();
}

bool TfmEigenschaftEdit::IsMasterModified() const {
  if (CatalogueEdit::IsMasterModified()) return true;
  // In view mode the box never counts as a change.
  return EditMode != TEditMode::emView && Eigenschaft &&
         cbIs_Inaktiv->isChecked() != Eigenschaft->IS_INAKTIV;
}
