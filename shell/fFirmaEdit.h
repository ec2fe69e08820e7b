#pragma once
// The company's edit window. It always edits the current company (the first row of Firma) and
// creates one only while the table is empty; the country and the currency are required lookups.

#include "framework/ui/BoundEditWindow.h"
#include "shell/uFirma.h"
#include "shell/uLand.h"

#include <memory>

class QCheckBox;
class QRadioButton;

namespace Ui {
class TfmFirmaEdit;
}  // namespace Ui

namespace qdl {
// Registers TfmFirmaEdit and TfmFirmaSearch, TFirma as a record class the actions can name, and
// the main window's reader of the current company (its caption).
void registerCompanyForms();
}  // namespace qdl

class QKeyEvent;

class TfmFirmaEdit : public qdl::BoundEditWindow {
  Q_OBJECT

 public:
  explicit TfmFirmaEdit(QWidget* parent = nullptr);
  ~TfmFirmaEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  void InitForm() override;
  bool Save(qdl::SaveFor saveFor) override;
  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;

  TEnhEdit* edMaskenbez;
  TEnhEdit* edListenbez;
  TEnhEdit* edName1;
  TEnhEdit* edName2;
  TEnhEdit* edStrasse;
  TEnhEdit* edLand_id;
  TEnhEdit* edPlz;
  TEnhEdit* edOrt;
  TEnhEdit* edProvinz;
  TEnhEdit* edTelefon;
  TEnhEdit* edFax;
  TEnhEdit* edTel_mobil;
  TEnhEdit* edE_mail;
  TEnhEdit* edPiva;
  TEnhEdit* edCofi;
  TEnhEdit* edWaehrung_id;
  TEnhEdit* edStdlagernr;
  TEnhEdit* edStdpreislnr;
  TEnhEdit* edVorwahl;
  TEnhEdit* edGeburtsort;
  TEnhEdit* edGeburtsdatum;
  TEnhEdit* edRegistrotribunale;
  TEnhEdit* edCodeHandelskammer;
  TEnhEdit* edKapital;
  TEnhEdit* edURL;
  QCheckBox* cbPhysischePerson;
  QRadioButton* rgGeschlechtM;
  QRadioButton* rgGeschlechtW;
  QWidget* tsAdresseIta;
  TEnhEdit* edName1_ita;
  TEnhEdit* edName2_ita;
  TEnhEdit* edStrasse_ita;
  TEnhEdit* edOrt_ita;
  QLabel* laLand;
  QLabel* laPLZ;
  QLabel* laProvinz;
  // The e-invoice page and its keys: part of the window, never shown, loaded or stored.
  QWidget* tsRechnungsversand;
  TEnhEdit* edFirmaID;
  TEnhEdit* edFirmaIDSequenz;
  QLabel* laFirmaID;
  QLabel* laFirmaIDSequenz;

  TFirma* Firma = nullptr;
  std::unique_ptr<TLand> LandLookup;
  std::unique_ptr<TWaehrung> WaehrungLookup;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void HideInvoiceFields();
  // The list name offered from the window name is replaced by the first character typed into
  // it, wherever a click put the cursor; moving in it first, or leaving it, keeps it, and the
  // keys that edit (Backspace, Delete, paste) edit it as they edit any text.
  void TypeOverOfferedListName(const QKeyEvent& key);
  QString offeredListName_;
  // "M", "W", or the record's value when neither button is checked.
  QString Geschlecht() const;

  std::unique_ptr<Ui::TfmFirmaEdit> ui;
};
