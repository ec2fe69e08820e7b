/*
 * Extends the catalogue edit window by one check box and carries its state between form and record
 * as 1 or 0. SetDataObject has to run before loading or storing, which both work on the record
 * pointer it sets.
 */
#include "courses/fFunktionEdit.h"

#include "courses/uFunktion.h"
#include "ui_fFunktionEdit.h"

#include <QtWidgets/QCheckBox>

TfmFunktionEdit::TfmFunktionEdit(QWidget* parent)
    : CatalogueEdit(parent), ui(std::make_unique<Ui::TfmFunktionEdit>()) {
  setObjectName(QStringLiteral("fmFunktionEdit"));
  ui->setupUi(this);
  cbPferdewart = ui->cbPferdewart;
  AdoptCatalogueDesign(ui->pcDesigned, QStringLiteral("Funktion"), 50);  // the column's width
}

TfmFunktionEdit::~TfmFunktionEdit() = default;

void TfmFunktionEdit::SetDataObject(TBaseVKey* dataObject) {
  CatalogueEdit::SetDataObject(dataObject);
  Funktion = dynamic_cast<TFunktion*>(dataObject);
}

void TfmFunktionEdit::LoadControls() {
  CatalogueEdit::LoadControls();
  // Only 1 ticks the box; IsMasterModified compares by the same test.
  cbPferdewart->setChecked(Funktion->PFERDEWART == 1);
}

void TfmFunktionEdit::StoreControls() {
  // Stored before the base call, so the record already has the mark when the base stores.
  Funktion->PFERDEWART = cbPferdewart->isChecked() ? 1 : 0;
  CatalogueEdit::StoreControls();
}

bool TfmFunktionEdit::IsMasterModified() const {
  if (CatalogueEdit::IsMasterModified()) return true;
  if (EditMode == TEditMode::emView || !Funktion) return false;
  return cbPferdewart->isChecked() != (Funktion->PFERDEWART == 1);
}
