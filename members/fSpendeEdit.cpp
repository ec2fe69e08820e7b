#include "members/fSpendeEdit.h"

#include "addresses/AddressesService.h"
#include "base/uClock.h"
#include "base/uRoundValue.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "members/uSpende.h"
#include "ui_fSpendeEdit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

#include <initializer_list>

namespace spendeedit {

// The list's own entries: the empty one, "Bar", "Bank", "Post"; a stored text that is none of
// them is added after them.
constexpr int kListedPayments = 4;

QString donorName(const TAdresse& address) { return address.NAME1 + u' ' + address.VORNAME; }

}  // namespace spendeedit

TfmSpendeEdit::TfmSpendeEdit(QWidget* parent)
    : TfmBaseEditMaster(parent), ui(std::make_unique<Ui::TfmSpendeEdit>()) {
  setObjectName(QStringLiteral("fmSpendeEdit"));
  ui->setupUi(this);
  edAdresse_Id = ui->edAdresse_Id;
  laAdresse_id = ui->laAdresse_id;
  edDatum = ui->edDatum;
  edBetrag = ui->edBetrag;
  edAktion = ui->edAktion;
  edBetragineuro = ui->edBetragineuro;
  cbZahlungsart = ui->cbZahlungsart;
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Nummer"));
  edvKey->SetCheckMode(TEnhEdit::cInteger);
  for (QWidget* control : std::initializer_list<QWidget*>{edAdresse_Id, edDatum, edBetrag, edAktion,
                                                          edBetragineuro, cbZahlungsart})
    BindControlExit(control);
  // A chosen entry is checked at once, not only when the list loses the focus.
  connect(cbZahlungsart, &QComboBox::currentIndexChanged, this,
          [this] { qdl::guarded([this] { ControlExit(cbZahlungsart); }); });
  connect(edAdresse_Id, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edLookupButtonClick(edAdresse_Id); }); });
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  drawnKey_ = &SaveNumbers().Add([this] { return edvKey->text().toInt(); },
                                 [this](int number) {
                                   edvKey->setText(QString::number(number));
                                   Spende->VKey = edvKey->text();
                                 },
                                 [this] { return Spende->GetNextNumber(); });
}

TfmSpendeEdit::~TfmSpendeEdit() = default;

void TfmSpendeEdit::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseEditMaster::SetDataObject(dataObject);
  Spende = dynamic_cast<TSpende*>(dataObject);
}

void TfmSpendeEdit::GetLookupInfo(QWidget* control, qdl::LookupUse use, TBaseVKey*& lookupObject,
                                  QString& presetWhere, QString& fixedWhere) {
  TfmBaseEditMaster::GetLookupInfo(control, use, lookupObject, presetWhere, fixedWhere);
  if (control == edAdresse_Id) {
    lookupObject = Adresse.get();
    presetWhere.clear();
  }
}

bool TfmSpendeEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  if (control == edAdresse_Id) {
    // The donor is optional; a typed key that names no address stays with its message rather
    // than being dropped, which would save the donation without its donor.
    const bool found = CheckLookup(edAdresse_Id, interaction);
    return CheckCondition(found || edAdresse_Id->text().isEmpty(), control, MsgKeyNotFound);
  }
  if (control == edvKey)
    return CheckCondition(!edvKey->text().isEmpty(), control,
                          QStringLiteral("Bezeichnung darf nicht leer sein."));
  if (control == edDatum) {
    // Whether the way of payment is required follows the date.
    CheckControl(cbZahlungsart, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                 qdl::CheckKind::Master);
    return true;
  }
  if (control == cbZahlungsart) {
    const QDate date = edDatum->GetDateValue();
    const bool required = date.isValid() && date >= PaymentRequiredFrom();
    return CheckCondition(!required || !ChosenPayment().isEmpty(), control,
                          QStringLiteral("Zahlungsart darf nicht leer sein."));
  }
  return true;
}

void TfmSpendeEdit::SetLookupValues(QWidget* edit, TBaseVKey* lookupObject, bool found,
                                    bool changed) {
  TfmBaseEditMaster::SetLookupValues(edit, lookupObject, found, changed);
  if (edit == edAdresse_Id)
    laAdresse_id->setText(found ? spendeedit::donorName(*Adresse) : QString());
}

void TfmSpendeEdit::SetReadOnlyState() {
  TfmBaseEditMaster::SetReadOnlyState();
  edvKey->setReadOnly(true);
}

void TfmSpendeEdit::SetNewDefaults() {
  TfmBaseEditMaster::SetNewDefaults();
  edDatum->SetDateValue(qdl::currentDateTime().date());
}

QString TfmSpendeEdit::ChosenPayment() const {
  return cbZahlungsart->currentIndex() > 0 ? cbZahlungsart->currentText() : QString();
}

void TfmSpendeEdit::SelectPayment(const QString& payment) {
  // Loading is no choice of the operator's.
  const QSignalBlocker blocker(cbZahlungsart);
  while (cbZahlungsart->count() > spendeedit::kListedPayments)
    cbZahlungsart->removeItem(cbZahlungsart->count() - 1);
  if (payment.isEmpty()) {
    cbZahlungsart->setCurrentIndex(-1);
    return;
  }
  for (int index = 1; index < spendeedit::kListedPayments; ++index)
    if (cbZahlungsart->itemText(index).compare(payment, Qt::CaseInsensitive) == 0) {
      cbZahlungsart->setCurrentIndex(index);
      return;
    }
  cbZahlungsart->addItem(payment);
  cbZahlungsart->setCurrentIndex(spendeedit::kListedPayments);
}

void TfmSpendeEdit::LoadControls() {
  TfmBaseEditMaster::LoadControls();
  SetLookupValues(edAdresse_Id, Adresse.get(),
                  Spende->ADRESSE_ID != 0 && Adresse->FindByID(Spende->ADRESSE_ID), false);
  edDatum->SetDateValue(Spende->DATUM);
  edBetrag->SetFloatValue(Spende->BETRAG);
  edAktion->setText(Spende->AKTION);
  edBetragineuro->setText(Spende->BETRAGINEURO);
  SelectPayment(Spende->ZAHLUNGSART);
}

void TfmSpendeEdit::StoreControls() {
  if (Spende->NumericKey) drawnKey_->DrawIfEmpty();
  Spende->ADRESSE_ID = edAdresse_Id->text().isEmpty() ? 0 : edAdresse_Id->LookupID;
  Spende->DATUM = edDatum->GetDateValue();
  Spende->BETRAG = edBetrag->GetFloatValue();
  Spende->AKTION = edAktion->text();
  Spende->BETRAGINEURO = edBetragineuro->text();
  Spende->ZAHLUNGSART = ChosenPayment();
  TfmBaseEditMaster::StoreControls();
}

bool TfmSpendeEdit::IsMasterModified() const {
  if (EditMode == TEditMode::emView || !Spende) return TfmBaseEditMaster::IsMasterModified();
  const int address = edAdresse_Id->text().isEmpty() ? 0 : edAdresse_Id->LookupID;
  const bool changed = address != Spende->ADRESSE_ID || edDatum->GetDateValue() != Spende->DATUM ||
                       !SameValueRounded(8, edBetrag->GetFloatValue(), Spende->BETRAG) ||
                       edAktion->text() != Spende->AKTION ||
                       edBetragineuro->text() != Spende->BETRAGINEURO ||
                       ChosenPayment() != Spende->ZAHLUNGSART;
  return TfmBaseEditMaster::IsMasterModified() || changed;
}
