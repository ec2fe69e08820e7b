#pragma once
// The edit windows of countries and currencies, and the registration of their windows.

#include "framework/data/uSprache.h"
#include "framework/ui/BoundEditWindow.h"
#include "shell/uLand.h"

#include <memory>

class QCheckBox;
class tMultiLangEdit;

namespace Ui {
class TfmLandEdit;
class TfmWaehrungEdit;
}  // namespace Ui

namespace qdl {
class RadioGroup;
// Registers TfmLandSearch, TfmWaehrungSearch, TfmLandEdit and TfmWaehrungEdit.
void registerCountryForms();
}  // namespace qdl

class TfmLandEdit : public qdl::BoundEditWindow {
  Q_OBJECT

 public:
  explicit TfmLandEdit(QWidget* parent = nullptr);
  ~TfmLandEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  void SetNewDefaults() override;

  tMultiLangEdit* mlBeschreibung;
  TEnhEdit* edSprache_id;
  TEnhEdit* edWaehrung_id;
  TEnhEdit* edIsokennzeichen;
  TEnhEdit* edMwstnummerlaenge;
  QCheckBox* cbProvinzverwaltung;
  QCheckBox* cbEgMitglied;
  qdl::RadioGroup* rgMwstnummerpruefart;
  TEnhEdit* edLaendervorwahl;

  TLand* Land = nullptr;
  // Lookup objects of the language and currency edits.
  std::unique_ptr<TSprache> Sprache;
  std::unique_ptr<TWaehrung> Waehrung;

 private:
  std::unique_ptr<Ui::TfmLandEdit> ui;
};

class TfmWaehrungEdit : public qdl::BoundEditWindow {
  Q_OBJECT

 public:
  explicit TfmWaehrungEdit(QWidget* parent = nullptr);
  ~TfmWaehrungEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;

  tMultiLangEdit* mlBeschreibung;
  TEnhEdit* edAnzahlkomma;
  TEnhEdit* edAbdatumfixkurs;
  TEnhEdit* edFixkurs;
  QCheckBox* cbEuroteilnehmer;

  TWaehrung* Waehrung = nullptr;

 private:
  std::unique_ptr<Ui::TfmWaehrungEdit> ui;
};
