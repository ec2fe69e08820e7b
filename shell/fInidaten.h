#pragma once
// The program's configuration dialog ("Konfiguration"): the framework options of its base, the
// application's settings of IniDaten, two bulk updates that apply the default amounts, and the
// Quarn accounting keys, looked up in the Quarn schema while its connection is open.

#include "framework/ui/ShellServices.h"
#include "shell/fInidatenBase.h"

#include <memory>

class TEnhEdit;
class QGroupBox;
class QLabel;

namespace Ui {
class TfmInidaten;
}

class TfmInidaten : public TfmInidatenBase {
  Q_OBJECT

 public:
  explicit TfmInidaten(const qdl::QuarnLink& quarn = {}, QWidget* parent = nullptr);
  ~TfmInidaten() override;

  // The base's options, then IniDaten; the company ID and key prefix of BaseConfig follow the
  // Quarn company.
  static void ReadSettings();
  static bool WriteSettings();

  void InitForm() override;
  void SettingsToControls() override;
  void ControlsToSettings() override;
  void FreeLookups() override;
  void GetLookupInfo(QWidget* control, qdl::LookupUse use, TBaseVKey*& lookupObject,
                     QString& presetWhere, QString& fixedWhere) override;
  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;
  void SetLookupValues(QWidget* edit, TBaseVKey* lookupObject, bool found, bool changed) override;

  // Sets the saved premium on every address whose premium is not yet charged.
  void sbSetVersicherungspraemieClick();
  // Sets the entered amounts on the open dues of this year's family and single memberships.
  void sbMitgliedBetragUebernehmenClick();

  QWidget* tsVoreinstellungen = nullptr;
  TEnhEdit* edVersicherungspraemie = nullptr;
  QToolButton* sbSetVersicherungspraemie = nullptr;
  TEnhEdit* edMitgliedsbeitragEinzel = nullptr;
  TEnhEdit* edMitgliedsbeitragFamilien = nullptr;
  QToolButton* sbMitgliedBetragUebernehmen = nullptr;
  QGroupBox* gbQuarn = nullptr;
  TEnhEdit* edBuchSchab_ID = nullptr;
  QLabel* laBuchSchab_IDBeschr = nullptr;
  TEnhEdit* edKonto_id = nullptr;
  QLabel* laKonto_idBeschr = nullptr;

  // Quarn records (TBuchungsschablonen, TKontenKontennummern) on the Quarn connection; none
  // while it is closed.
  std::unique_ptr<TBaseVKey> TemplateLookup;
  std::unique_ptr<TBaseVKey> AccountLookup;

 protected:
  SettingsWriter WriteSettingsOfClass() const override;

 private:
  bool CheckQuarnLookup(TEnhEdit* edit, qdl::Interaction interaction);

  std::unique_ptr<Ui::TfmInidaten> ui_;
  qdl::QuarnLink quarn_;
};
