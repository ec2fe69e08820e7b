/*
 * Fills the generic catalogue edit window with this form's own design and keeps a typed pointer to
 * the record being edited.
 */
#include "members/fVerwandschaftsgradEdit.h"

#include "members/uVerwandschaftsgrad.h"
#include "ui_fVerwandschaftsgradEdit.h"

TfmVerwandschaftsgradEdit::TfmVerwandschaftsgradEdit(QWidget* parent)
    : CatalogueEdit(parent), ui(std::make_unique<Ui::TfmVerwandschaftsgradEdit>()) {
  setObjectName(QStringLiteral("fmVerwandschaftsgradEdit"));
  ui->setupUi(this);
  AdoptCatalogueDesign(ui->pcDesigned, QStringLiteral("Suchbegriff"), 30);  // the column's width
}

TfmVerwandschaftsgradEdit::~TfmVerwandschaftsgradEdit() = default;

void TfmVerwandschaftsgradEdit::SetDataObject(TBaseVKey* dataObject) {
  CatalogueEdit::SetDataObject(dataObject);
  // Null when the record is of another class; the base still has it as TBaseVKey.
  Verwandschaftsgrad = dynamic_cast<TVerwandschaftsgrad*>(dataObject);
}
