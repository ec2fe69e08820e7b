/*
 * Edits one course type through fields bound to the record. The billing kind steers the units: its
 * check shows or hides them, empties them when the user leaves the kind, and then has the units
 * checked again. ControlExit marks that moment with leavingBillingKind_, because the same check
 * also runs on saving, where the units must survive. SetDataObject binds the fields, and
 * LoadControls brings the visibility in line with the loaded record.
 */
#include "courses/fKursartEdit.h"

#include "courses/uKursart.h"
#include "framework/ui/RadioGroup.h"
#include "framework/ui/uEnhEdit.h"
#include "ui_fKursartEdit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

namespace {

// These are positions in the list of cbAbrechnungsart, so they must change together with the order
// of its items.
constexpr int kByUnits = 0;
constexpr int kEndOfMonth = 1;

}  // namespace

TfmKursartEdit::TfmKursartEdit(QWidget* parent)
    : BoundEditWindow(parent), ui(std::make_unique<Ui::TfmKursartEdit>()) {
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
  BindRequired(edvKey);  // named as its caption reads
  // The units are rechecked because their rule depends on the kind. Leaving the kind at end of
  // month with 5 units entered empties and hides them, and the recheck passes without a number.
  // Under billing by units the emptied field has to be filled in again.
  BindCheck(cbAbrechnungsart, [this](qdl::Interaction interaction) {
    const bool chosen = CheckCondition(cbAbrechnungsart->currentIndex() >= 0, cbAbrechnungsart,
                                       QStringLiteral("Abrechnungsart muss angegeben werden."));
    if (leavingBillingKind_) edEinheiten->Clear();
    ShowUnits();
    CheckControl(edEinheiten, qdl::CheckCache::Recheck, interaction, qdl::CheckKind::Master);
    return chosen;
  });
  // End of month is the one kind that does without units.
  BindCheck(edEinheiten, [this](qdl::Interaction) {
    return CheckCondition(
        edEinheiten->GetIntValue() > 0 || cbAbrechnungsart->currentIndex() == kEndOfMonth,
        edEinheiten, QStringLiteral("Einheiten muss grösser 0 sein."));
  });
  BindCheck(cbTyp, [this](qdl::Interaction) {
    return CheckCondition(cbTyp->currentIndex() >= 0, cbTyp,
                          QStringLiteral("Typ muss angegeben werden."));
  });
}

TfmKursartEdit::~TfmKursartEdit() = default;

// Kursart becomes null for a record of another type, and no fields are bound then.
void TfmKursartEdit::SetDataObject(TBaseVKey* dataObject) {
  BoundEditWindow::SetDataObject(dataObject);
  Kursart = dynamic_cast<TKursart*>(dataObject);
  if (!Kursart) return;
  TKursart& record = *Kursart;
  BindFields({qdl::bindPosition(cbAbrechnungsart, record.ABRECHNUNGSART),
              qdl::bindField(edEinheiten, record.EINHEITEN), qdl::bindPosition(cbTyp, record.TYP),
              qdl::bindIndex(rgStundenfaktor, record.STUNDENFAKTOR),
              qdl::bindField(cbIs_Set_Versich_Verr, record.IS_SET_VERSICH_VERR),
              qdl::bindField(cbIs_Inaktiv, record.IS_INAKTIV)});
}

void TfmKursartEdit::LoadControls() {
  BoundEditWindow::LoadControls();
  // Has to follow the base class, which fills the billing kind that decides the visibility.
  ShowUnits();
}

// The flag is up just while the base class handles the exit and runs the checks; taking it down
// afterwards keeps a later save from emptying the units.
void TfmKursartEdit::ControlExit(QWidget* control) {
  leavingBillingKind_ = control == cbAbrechnungsart;
  BoundEditWindow::ControlExit(control);
  leavingBillingKind_ = false;
}

// With no kind chosen the index is -1, so the units stay hidden too.
void TfmKursartEdit::ShowUnits() {
  const bool byUnits = cbAbrechnungsart->currentIndex() == kByUnits;
  for (QWidget* widget :
       {static_cast<QWidget*>(laEinheitenCap1), static_cast<QWidget*>(edEinheiten),
        static_cast<QWidget*>(laEinheitenCap2)})
    widget->setVisible(byUnits);
}
