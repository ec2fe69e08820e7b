/*
 * Edits an activity type with its colour and two wages, on top of what CatalogueEdit does for the
 * common fields. SetDataObject must bring a TTaetigkeit before LoadControls or StoreControls run,
 * as both use the pointer directly. The colour lives as an integer in edFarbe, and the panel
 * beside it is painted from that field, not from the record.
 */
#include "care/fTaetigkeitEdit.h"

#include "base/uRoundValue.h"
#include "care/uTaetigkeit.h"
#include "framework/ui/ColorComboBox.h"
#include "framework/ui/uEnhEdit.h"
#include "ui_fTaetigkeitEdit.h"

#include <QtWidgets/QColorDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>

std::function<QColor(QWidget* parent, const QColor& initial)> TfmTaetigkeitEdit::ColorChooser =
    [](QWidget* parent, const QColor& initial) { return QColorDialog::getColor(initial, parent); };

TfmTaetigkeitEdit::TfmTaetigkeitEdit(QWidget* parent)
    : CatalogueEdit(parent), ui(std::make_unique<Ui::TfmTaetigkeitEdit>()) {
  setObjectName(QStringLiteral("fmTaetigkeitEdit"));
  ui->setupUi(this);
  laFarbe = ui->laFarbe;
  edFarbe = ui->edFarbe;
  paColor = ui->paColor;
  laLohn = ui->laLohn;
  edLohn = ui->edLohn;
  laLohn_Wochenende = ui->laLohn_Wochenende;
  edLohn_Wochenende = ui->edLohn_Wochenende;
  AdoptCatalogueDesign(ui->pcDesigned, QStringLiteral("Kürzel"), 50);  // the column's width
  connect(edFarbe, &TEnhEdit::OnButtonClick, this, [this] { edFarbeButtonClick(); });
  for (QWidget* control : {static_cast<QWidget*>(edFarbe), static_cast<QWidget*>(edLohn),
                           static_cast<QWidget*>(edLohn_Wochenende)})
    BindControlExit(control);
}

// Defaulted here because the header only declares the Ui class, and unique_ptr needs the full type
// to delete it.
TfmTaetigkeitEdit::~TfmTaetigkeitEdit() = default;

void TfmTaetigkeitEdit::SetDataObject(TBaseVKey* dataObject) {
  CatalogueEdit::SetDataObject(dataObject);
  // The cast gives null for a null record or one of another type; IsMasterModified checks for
  // that.
  Taetigkeit = dynamic_cast<TTaetigkeit*>(dataObject);
}

void TfmTaetigkeitEdit::LoadControls() {
  CatalogueEdit::LoadControls();
  edFarbe->SetIntValue(Taetigkeit->FARBE);
  edLohn->SetFloatValue(Taetigkeit->LOHN);
  edLohn_Wochenende->SetFloatValue(Taetigkeit->LOHN_WOCHENENDE);
  PaintColor();
}

void TfmTaetigkeitEdit::StoreControls() {
  Taetigkeit->FARBE = edFarbe->GetIntValue();
  Taetigkeit->LOHN = edLohn->GetFloatValue();
  Taetigkeit->LOHN_WOCHENENDE = edLohn_Wochenende->GetFloatValue();
  CatalogueEdit::StoreControls();
}

bool TfmTaetigkeitEdit::IsMasterModified() const {
  if (CatalogueEdit::IsMasterModified()) return true;
  // Tested before the comparisons below, which dereference the record.
  if (EditMode == TEditMode::emView || !Taetigkeit) return false;
  // The wages are compared rounded, with 8 as the precision, so that tiny floating point
  // differences do not count as a change.
  return edFarbe->GetIntValue() != Taetigkeit->FARBE ||
         !SameValueRounded(8, edLohn->GetFloatValue(), Taetigkeit->LOHN) ||
         !SameValueRounded(8, edLohn_Wochenende->GetFloatValue(), Taetigkeit->LOHN_WOCHENENDE);
}

bool TfmTaetigkeitEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!CatalogueEdit::CheckMasterControl(control, interaction)) return false;
  // Painted only once the base has accepted the value, so a rejected entry leaves the earlier
  // colour showing.
  if (control == edFarbe) PaintColor();
  return true;
}

// A cancelled dialog keeps the colour the field had: storing black instead would lose the
// chosen colour of the type without the operator asking for it.
void TfmTaetigkeitEdit::edFarbeButtonClick() {
  // An empty ColorChooser acts like a cancelled dialog, because a default QColor is invalid.
  const QColor chosen =
      ColorChooser ? ColorChooser(this, qdl::colorFromStored(edFarbe->GetIntValue())) : QColor();
  if (chosen.isValid()) {
    edFarbe->SetIntValue(qdl::storedFromColor(chosen));
    // The value comes from the dialog and not from typing, so the field is marked as changed by
    // hand.
    edFarbe->setModified(true);
  }
  CheckControl(edFarbe, qdl::CheckCache::Recheck, qdl::Interaction::Silent, qdl::CheckKind::Master);
}

void TfmTaetigkeitEdit::PaintColor() {
  // Works on a copy, so the panel's other colour roles stay as they are.
  QPalette palette = paColor->palette();
  palette.setColor(QPalette::Window, qdl::colorFromStored(edFarbe->GetIntValue()));
  paColor->setPalette(palette);
}
