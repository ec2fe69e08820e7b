#include "courses/fZentrumEdit.h"

#include "base/uRoundValue.h"
#include "courses/uZentrum.h"
#include "framework/ui/uEnhEdit.h"
#include "ui_fZentrumEdit.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>

TfmZentrumEdit::TfmZentrumEdit(QWidget* parent)
    : TfmBaseEditMaster(parent), ui(std::make_unique<Ui::TfmZentrumEdit>()) {
  setObjectName(QStringLiteral("fmZentrumEdit"));
  ui->setupUi(this);
  laKosten_Pro_Stunde = ui->laKosten_Pro_Stunde;
  edKosten_Pro_Stunde = ui->edKosten_Pro_Stunde;
  laText = ui->laText;
  meText = ui->meText;
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Zentrum"));
  edvKey->setMaxLength(30);  // the column's width
  BindControlExit(edKosten_Pro_Stunde);
}

TfmZentrumEdit::~TfmZentrumEdit() = default;

void TfmZentrumEdit::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseEditMaster::SetDataObject(dataObject);
  Zentrum = dynamic_cast<TZentrum*>(dataObject);
}

void TfmZentrumEdit::LoadControls() {
  TfmBaseEditMaster::LoadControls();
  edKosten_Pro_Stunde->SetFloatValue(Zentrum->KOSTEN_PRO_STUNDE);
  meText->setPlainText(Zentrum->TEXT);
}

void TfmZentrumEdit::StoreControls() {
  Zentrum->KOSTEN_PRO_STUNDE = edKosten_Pro_Stunde->GetFloatValue();
  Zentrum->TEXT = meText->toPlainText();
  TfmBaseEditMaster::StoreControls();
}

bool TfmZentrumEdit::IsMasterModified() const {
  if (EditMode == TEditMode::emView || !Zentrum) return TfmBaseEditMaster::IsMasterModified();
  return TfmBaseEditMaster::IsMasterModified() ||
         !SameValueRounded(8, edKosten_Pro_Stunde->GetFloatValue(), Zentrum->KOSTEN_PRO_STUNDE) ||
         meText->toPlainText() != Zentrum->TEXT;
}

bool TfmZentrumEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  if (control == edvKey)
    return CheckCondition(!edvKey->text().isEmpty(), control,
                          QStringLiteral("Bezeichnung darf nicht leer sein."));
  return true;
}
