#include "courses/fKursartEdit.h"

#include "courses/uKursart.h"
#include "framework/ui/RadioGroup.h"
#include "framework/ui/uEnhEdit.h"
#include "ui_fKursartEdit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

namespace {

constexpr int kByUnits = 0;
constexpr int kEndOfMonth = 1;

}  // namespace

TfmKursartEdit::TfmKursartEdit(QWidget* parent)
    : TfmBaseEditMaster(parent), ui(std::make_unique<Ui::TfmKursartEdit>()) {
  setObjectName(QStringLiteral("fmKursartEdit"));
  ui->setupUi(this);
  laAbrechnungsart = ui->laAbrechnungsart;
  cbAbrechnungsart = ui->cbAbrechnungsart;
  laEinheitenCap1 = ui->laEinheitenCap1;
  edEinheiten = ui->edEinheiten;
  laEinheitenCap2 = ui->laEinheitenCap2;
  laTyp = ui->laTyp;
  cbTyp = ui->cbTyp;
  rgStundenfaktor = ui->rgStundenfaktor;
  cbIs_Set_Versich_Verr = ui->cbIs_Set_Versich_Verr;
  cbIs_Inaktiv = ui->cbIs_Inaktiv;
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Kursart"));
  edvKey->setMaxLength(15);
  // Choosing an item goes on to the next control.
  for (QComboBox* box : {cbAbrechnungsart, cbTyp})
    connect(box, &QComboBox::activated, this, [this] { focusNextChild(); });
  for (QWidget* control :
       {static_cast<QWidget*>(edEinheiten), static_cast<QWidget*>(cbAbrechnungsart),
        static_cast<QWidget*>(cbTyp), static_cast<QWidget*>(cbIs_Set_Versich_Verr),
        static_cast<QWidget*>(cbIs_Inaktiv)})
    BindControlExit(control);
}

TfmKursartEdit::~TfmKursartEdit() = default;

void TfmKursartEdit::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseEditMaster::SetDataObject(dataObject);
  Kursart = dynamic_cast<TKursart*>(dataObject);
}

void TfmKursartEdit::LoadControls() {
  TfmBaseEditMaster::LoadControls();
  cbAbrechnungsart->setCurrentIndex(Kursart->ABRECHNUNGSART);
  edEinheiten->SetIntValue(Kursart->EINHEITEN);
  cbTyp->setCurrentIndex(Kursart->TYP);
  rgStundenfaktor->setItemIndex(Kursart->STUNDENFAKTOR);
  cbIs_Set_Versich_Verr->setChecked(Kursart->IS_SET_VERSICH_VERR);
  cbIs_Inaktiv->setChecked(Kursart->IS_INAKTIV);
  ShowUnits();
}

void TfmKursartEdit::StoreControls() {
  Kursart->ABRECHNUNGSART = cbAbrechnungsart->currentIndex();
  Kursart->EINHEITEN = edEinheiten->GetIntValue();
  Kursart->TYP = cbTyp->currentIndex();
  Kursart->STUNDENFAKTOR = rgStundenfaktor->itemIndex();
  Kursart->IS_SET_VERSICH_VERR = cbIs_Set_Versich_Verr->isChecked();
  Kursart->IS_INAKTIV = cbIs_Inaktiv->isChecked();
  TfmBaseEditMaster::StoreControls();
}

bool TfmKursartEdit::IsMasterModified() const {
  if (EditMode == TEditMode::emView || !Kursart) return TfmBaseEditMaster::IsMasterModified();
  return TfmBaseEditMaster::IsMasterModified() ||
         cbAbrechnungsart->currentIndex() != Kursart->ABRECHNUNGSART ||
         cbTyp->currentIndex() != Kursart->TYP ||
         rgStundenfaktor->itemIndex() != Kursart->STUNDENFAKTOR ||
         edEinheiten->GetIntValue() != Kursart->EINHEITEN ||
         cbIs_Set_Versich_Verr->isChecked() != Kursart->IS_SET_VERSICH_VERR ||
         cbIs_Inaktiv->isChecked() != Kursart->IS_INAKTIV;
}

void TfmKursartEdit::ControlExit(QWidget* control) {
  leavingBillingKind_ = control == cbAbrechnungsart;
  TfmBaseEditMaster::ControlExit(control);
  leavingBillingKind_ = false;
}

bool TfmKursartEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  if (control == edvKey)
    return CheckCondition(!edvKey->text().isEmpty(), control,
                          QStringLiteral("Bezeichnung darf nicht leer sein."));
  if (control == cbAbrechnungsart) {
    const bool chosen = CheckCondition(cbAbrechnungsart->currentIndex() >= 0, control,
                                       QStringLiteral("Abrechnungsart muss angegeben werden."));
    if (leavingBillingKind_) edEinheiten->Clear();
    ShowUnits();
    CheckControl(edEinheiten, qdl::CheckCache::Recheck, interaction, qdl::CheckKind::Master);
    return chosen;
  }
  if (control == edEinheiten)
    return CheckCondition(
        edEinheiten->GetIntValue() > 0 || cbAbrechnungsart->currentIndex() == kEndOfMonth, control,
        QStringLiteral("Einheiten muss grösser 0 sein."));
  if (control == cbTyp)
    return CheckCondition(cbTyp->currentIndex() >= 0, control,
                          QStringLiteral("Typ muss angegeben werden."));
  return true;
}

void TfmKursartEdit::ShowUnits() {
  const bool byUnits = cbAbrechnungsart->currentIndex() == kByUnits;
  for (QWidget* widget :
       {static_cast<QWidget*>(laEinheitenCap1), static_cast<QWidget*>(edEinheiten),
        static_cast<QWidget*>(laEinheitenCap2)})
    widget->setVisible(byUnits);
}
