/*
 * Edits one donation record in a window built on BoundEditWindow. The constructor wires the
 * controls once: the donor lookup, the checks and the drawing of the number. SetDataObject then
 * ties the controls to the fields of one record, and loading, comparing and storing run through
 * these bindings. The payment list needs its own handling, because a stored text may be missing
 * from it, and its check depends on the date. StoreControls needs a donation set beforehand.
 */
#include "members/fSpendeEdit.h"

#include "addresses/AddressesService.h"
#include "base/uClock.h"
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
    : BoundEditWindow(parent), ui(std::make_unique<Ui::TfmSpendeEdit>()) {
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
  BindLookup(edAdresse_Id, Adresse.get(), laAdresse_id,
             [this] { return spendeedit::donorName(*Adresse); });
  // The donor is optional; a typed key that names no address stays with its message rather
  // than being dropped, which would save the donation without its donor.
  BindLookupRule(edAdresse_Id, LookupRule::Optional);
  BindRequired(edvKey);  // named as its caption reads
  // Whether the way of payment is required follows the date.
  BindCheck(edDatum, [this](qdl::Interaction) {
    // A changed date can turn a valid empty payment into an invalid one, so the payment is checked
    // again rather than taken from the cache. The date itself passes in either case.
    CheckControl(cbZahlungsart, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                 qdl::CheckKind::Master);
    return true;
  });
  // With an empty payment, 23 November 2016 passes and 24 November 2016 fails. Without a valid
  // date the payment is not required.
  BindCheck(cbZahlungsart, [this](qdl::Interaction) {
    const QDate date = edDatum->GetDateValue();
    const bool required = date.isValid() && date >= PaymentRequiredFrom();
    return CheckCondition(!required || !ChosenPayment().isEmpty(), cbZahlungsart,
                          QStringLiteral("Zahlungsart darf nicht leer sein."));
  });
  // Text that is empty or no number reads as 0 here. The functions use Spende only when called,
  // since it is still null in the constructor.
  drawnKey_ = &SaveNumbers().Add([this] { return edvKey->text().toInt(); },
                                 [this](int number) {
                                   // Edit and record take the number together, so that they agree
                                   // before the store.
                                   edvKey->setText(QString::number(number));
                                   Spende->VKey = edvKey->text();
                                 },
                                 [this] { return Spende->GetNextNumber(); });
}

TfmSpendeEdit::~TfmSpendeEdit() = default;

void TfmSpendeEdit::SetDataObject(TBaseVKey* dataObject) {
  BoundEditWindow::SetDataObject(dataObject);
  // A null or another record type leaves Spende null and binds no fields.
  Spende = dynamic_cast<TSpende*>(dataObject);
  if (!Spende) return;
  // The bindings hold references into this record, so it must outlive their use.
  TSpende& record = *Spende;
  const qdl::BoundField payment{[this, &record] { SelectPayment(record.ZAHLUNGSART); },
                                [this, &record] { record.ZAHLUNGSART = ChosenPayment(); },
                                [this, &record] { return ChosenPayment() != record.ZAHLUNGSART; }};
  qdl::BoundField datum = qdl::bindField(edDatum, record.DATUM);
  // The original comparison is moved into the new one, which first excludes the untouched offered
  // date. Offered 5 March and still 5 March is no change; 4 March is one.
  datum.Differs = [this, &record, differs = std::move(datum.Differs)] {
    const bool offered = offeredDate_.isValid() && !record.DATUM.isValid() &&
                         edDatum->GetDateValue() == offeredDate_;
    return !offered && differs();
  };
  BindFields({LookupKey(edAdresse_Id, record.ADRESSE_ID, qdl::KeyUse::EmptyIsNone), datum,
              qdl::bindField(edBetrag, record.BETRAG), qdl::bindField(edAktion, record.AKTION),
              qdl::bindField(edBetragineuro, record.BETRAGINEURO), payment});
}

void TfmSpendeEdit::SetReadOnlyState() {
  BoundEditWindow::SetReadOnlyState();
  // Set after the base call, so that the number stays locked whatever state the base chose.
  edvKey->setReadOnly(true);
}

void TfmSpendeEdit::LoadControls() {
  // Loading clears the offered date, so the defaults of a new donation must be set after the load.
  offeredDate_ = QDate();
  BoundEditWindow::LoadControls();
}

void TfmSpendeEdit::SetNewDefaults() {
  BoundEditWindow::SetNewDefaults();
  offeredDate_ = qdl::currentDateTime().date();
  edDatum->SetDateValue(offeredDate_);
}

QString TfmSpendeEdit::ChosenPayment() const {
  // Index 0 is the empty entry and -1 no selection; both give an empty text.
  return cbZahlungsart->currentIndex() > 0 ? cbZahlungsart->currentText() : QString();
}

void TfmSpendeEdit::SelectPayment(const QString& payment) {
  // Loading is no choice of the operator's.
  const QSignalBlocker blocker(cbZahlungsart);
  // Drops the entry added for an earlier record, so that foreign texts do not pile up.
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
  // The list was cut to four entries above, so the added one gets index 4.
  cbZahlungsart->addItem(payment);
  cbZahlungsart->setCurrentIndex(spendeedit::kListedPayments);
}

void TfmSpendeEdit::StoreControls() {
  // The number is drawn before the base stores the controls, so that the edit already holds it.
  if (Spende->NumericKey) drawnKey_->DrawIfEmpty();
  BoundEditWindow::StoreControls();
}
