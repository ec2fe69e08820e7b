#include "framework/ui/fVorbelegungEdit.h"

#include "framework/config/uIniFiles.h"
#include "framework/data/uVorbelegung.h"
#include "framework/ui/PresetPanels.h"
#include "framework/ui/uEnhEdit.h"
#include "ui_fVorbelegungEdit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace {

// A blank operator means all users.
constexpr int kForAllUsers = 0;
constexpr int kForOperatorOnly = 1;

}  // namespace

TfmVorbelegungEdit::TfmVorbelegungEdit(QWidget* parent)
    : TfmBaseEditMaster(parent), ui(std::make_unique<Ui::TfmVorbelegungEdit>()) {
  setObjectName(QStringLiteral("fmVorbelegungEdit"));
  ui->setupUi(this);
  laOperatorCap = ui->laOperatorCap;
  cbOperator = ui->cbOperator;
  cbStandard = ui->cbStandard;
  edOperator = ui->edOperator;
  edContainer = ui->edContainer;
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Bezeichnung"));
  edvKey->setMaxLength(100);
  for (QWidget* control : {static_cast<QWidget*>(cbOperator), static_cast<QWidget*>(cbStandard)})
    BindControlExit(control);
}

TfmVorbelegungEdit::~TfmVorbelegungEdit() = default;

void TfmVorbelegungEdit::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseEditMaster::SetDataObject(dataObject);
  Vorbelegung = dynamic_cast<TVorbelegung*>(dataObject);
}

void TfmVorbelegungEdit::SetStartParameters(std::unique_ptr<TBaseParameters> parameters,
                                            qdl::FormCreation creation) {
  if (const auto* start = dynamic_cast<const TVorbelegungStartParameter*>(parameters.get())) {
    operator_ = start->Operator;
    panel_ = start->Panel;
  } else {
    operator_.clear();
    panel_ = nullptr;
  }
  TfmBaseEditMaster::SetStartParameters(std::move(parameters), creation);
}

void TfmVorbelegungEdit::SetNewDefaults() {
  TfmBaseEditMaster::SetNewDefaults();
  edOperator->setText(operator_);
  if (panel_) edContainer->setText(GetComponentPath(panel_));
}

void TfmVorbelegungEdit::LoadControls() {
  TfmBaseEditMaster::LoadControls();
  if (!Vorbelegung) return;
  edOperator->setText(Vorbelegung->OPERATOR);
  cbOperator->setCurrentIndex(Vorbelegung->OPERATOR.trimmed().isEmpty() ? kForAllUsers
                                                                        : kForOperatorOnly);
  cbStandard->setChecked(Vorbelegung->STANDARD == 1);
  edContainer->setText(Vorbelegung->Container);
}

void TfmVorbelegungEdit::StoreControls() {
  TfmBaseEditMaster::StoreControls();
  if (!Vorbelegung) return;
  Vorbelegung->OPERATOR =
      cbOperator->currentIndex() == kForOperatorOnly ? edOperator->text() : QStringLiteral(" ");
  Vorbelegung->STANDARD = cbStandard->isChecked() ? 1 : 0;
  Vorbelegung->Container = edContainer->text();
}

bool TfmVorbelegungEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  if (control == edvKey && (EditMode == TEditMode::emNew || EditMode == TEditMode::emChange))
    return CheckCondition(!edvKey->text().isEmpty(), control,
                          QStringLiteral("Bezeichnung darf nicht leer sein."));
  return true;
}

bool TfmVorbelegungEdit::IsMasterModified() const {
  if (EditMode == TEditMode::emView || !Vorbelegung) return TfmBaseEditMaster::IsMasterModified();
  const bool forOperator = cbOperator->currentIndex() == kForOperatorOnly;
  return forOperator != !Vorbelegung->OPERATOR.trimmed().isEmpty() ||
         cbStandard->isChecked() != (Vorbelegung->STANDARD == 1) ||
         edContainer->text() != Vorbelegung->Container || TfmBaseEditMaster::IsMasterModified();
}

TBaseResult TfmVorbelegungEdit::BeforeSave() {
  const TBaseResult code = TfmBaseEditMaster::BeforeSave();
  if (code == TBaseResult::bcOK && panel_ && Vorbelegung) StorePanelValues(*Vorbelegung, panel_);
  return code;
}
