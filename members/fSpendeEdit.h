#pragma once
// The edit window of a donation: the donor (optional), the date, the amount, the campaign, the
// amount as text and the way of payment. A new donation takes the next free number when it is
// saved; from 24 November 2016 on a donation needs its way of payment.

#include "framework/ui/BoundEditWindow.h"

#include <QtCore/QDate>

#include <memory>

class QComboBox;
class QLabel;
class TAdresse;
class TSpende;

namespace Ui {
class TfmSpendeEdit;
}

class TfmSpendeEdit : public qdl::BoundEditWindow {
  Q_OBJECT

 public:
  explicit TfmSpendeEdit(QWidget* parent = nullptr);
  ~TfmSpendeEdit() override;

  // The first day on which a donation needs its way of payment.
  static QDate PaymentRequiredFrom() { return QDate(2016, 11, 24); }

  void SetDataObject(TBaseVKey* dataObject) override;
  void SetReadOnlyState() override;
  void LoadControls() override;
  void SetNewDefaults() override;
  // Draws the number of a new donation first.
  void StoreControls() override;

  TEnhEdit* edAdresse_Id;
  QLabel* laAdresse_id;
  TEnhEdit* edDatum;
  TEnhEdit* edBetrag;
  TEnhEdit* edAktion;
  TEnhEdit* edBetragineuro;
  QComboBox* cbZahlungsart;

  TSpende* Spende = nullptr;
  // The donor lookup, read without its detail lists.
  std::unique_ptr<TAdresse> Adresse;

 private:
  // The payment text of the chosen entry; empty for the empty entry or none.
  QString ChosenPayment() const;
  // Selects the entry that equals `payment` in any case; a text no entry has becomes an entry of
  // its own, so that a save writes it back as it stands.
  void SelectPayment(const QString& payment);

  // The date a new donation was offered (today); none once another record is loaded. A new
  // donation still dated so is no change to ask about when the window closes.
  QDate offeredDate_;
  // The number the window gives a new donation (SaveNumbers).
  qdl::DrawnNumber* drawnKey_ = nullptr;

  std::unique_ptr<Ui::TfmSpendeEdit> ui;
};
