/*
 * Edits a preset by binding its fields to controls: the operator and standard bindings each load a
 * control, store it back and tell whether the two differ. The operator and panel taken from the
 * start parameters are what SetNewDefaults writes into the controls, so they must be set before it
 * runs. BeforeSave adds the panel's values, but only while a panel is known.
 */
#include "framework/ui/fVorbelegungEdit.h"

#include "framework/config/uIniFiles.h"
#include "framework/data/uVorbelegung.h"
#include "framework/ui/FieldCaptions.h"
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
// Both numbers are item indexes of cbOperator, so the item order in the designed form must match
// them.
constexpr int kForOperatorOnly = 1;

}  // namespace

TfmVorbelegungEdit::TfmVorbelegungEdit(QWidget* parent)
    : BoundEditWindow(parent), ui(std::make_unique<Ui::TfmVorbelegungEdit>()) {
  // A generated setupUi names the form only if it has no name yet, so this name stands.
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

// Defined here because unique_ptr needs the complete Ui type, which the header only declares.
TfmVorbelegungEdit::~TfmVorbelegungEdit() = default;

// The bindings refer to the members of the data object itself, so it must outlive them. With
// "MEIER" stored and the combo set to all users, the change test gives false != true, and storing
// writes a single blank.
void TfmVorbelegungEdit::SetDataObject(TBaseVKey* dataObject) {
  BoundEditWindow::SetDataObject(dataObject);
  Vorbelegung = dynamic_cast<TVorbelegung*>(dataObject);
  if (!Vorbelegung) return;
  QString& owner = Vorbelegung->OPERATOR;
  const auto forOperator = [this] { return cbOperator->currentIndex() == kForOperatorOnly; };
  // The operator field shows whose preset it is; the combo decides whether it stays theirs.
  const qdl::BoundField scope{
      [this, &owner] {
        edOperator->setText(owner);
        cbOperator->setCurrentIndex(owner.trimmed().isEmpty() ? kForAllUsers : kForOperatorOnly);
      },
      [this, forOperator, &owner] {
        owner = forOperator() ? edOperator->text() : QStringLiteral(" ");
      },
      [forOperator, &owner] { return forOperator() != !owner.trimmed().isEmpty(); }};
  // STANDARD is a number column holding 1 or 0.
  double& standard = Vorbelegung->STANDARD;
  const qdl::BoundField isStandard{
      [this, &standard] { cbStandard->setChecked(standard == 1); },
      [this, &standard] { standard = cbStandard->isChecked() ? 1 : 0; },
      [this, &standard] { return cbStandard->isChecked() != (standard == 1); }};
  BindFields({scope, isStandard, qdl::bindField(edContainer, Vorbelegung->Container)});
}

void TfmVorbelegungEdit::SetStartParameters(std::unique_ptr<TBaseParameters> parameters,
                                            qdl::FormCreation creation) {
  // The parameters are read before they are moved on to the base class. Other parameters clear
  // both fields, so a reused window keeps no earlier panel.
  if (const auto* start = dynamic_cast<const TVorbelegungStartParameter*>(parameters.get())) {
    operator_ = start->Operator;
    panel_ = start->Panel;
  } else {
    operator_.clear();
    panel_ = nullptr;
  }
  BoundEditWindow::SetStartParameters(std::move(parameters), creation);
}

void TfmVorbelegungEdit::SetNewDefaults() {
  BoundEditWindow::SetNewDefaults();
  edOperator->setText(operator_);
  if (panel_) edContainer->setText(GetComponentPath(panel_));
}

bool TfmVorbelegungEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!BoundEditWindow::CheckMasterControl(control, interaction)) return false;
  // An empty name is refused only while a preset is being created or changed.
  if (control == edvKey && (EditMode == TEditMode::emNew || EditMode == TEditMode::emChange))
    return CheckCondition(!edvKey->text().isEmpty(), control,
                          qdl::emptyFieldMessage(edvKey, MsgCheckInput));
  return true;
}

TBaseResult TfmVorbelegungEdit::BeforeSave() {
  const TBaseResult code = BoundEditWindow::BeforeSave();
  // panel_ is a QPointer and turns null when the panel is destroyed; its values are taken only
  // after the base class agrees to save.
  if (code == TBaseResult::bcOK && panel_ && Vorbelegung) StorePanelValues(*Vorbelegung, panel_);
  return code;
}
