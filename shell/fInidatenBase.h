#pragma once
// The framework's display and behaviour options of the installation INI's [Allgemein] section
// (and the Enter key option of Setting.Ini): read into BaseConfig without a window at start-up,
// changed in this dialog. The program's configuration dialog derives from it.

#include "framework/ui/ModalLoop.h"
#include "framework/ui/fBaseChecks.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;

namespace qdl {
class ColorComboBox;
}

namespace Ui {
class TfmInidatenBase;
}

class TfmInidatenBase : public TfmBaseChecks {
  Q_OBJECT

 public:
  explicit TfmInidatenBase(QWidget* parent = nullptr);
  ~TfmInidatenBase() override;

  // Reading and writing need no window; the INI files must be open. WriteSettings is false
  // when a value could not be written.
  static void ReadSettings();
  static bool WriteSettings();

  void FormCreate() override;
  void InitForm() override;
  virtual void SettingsToControls();
  virtual void ControlsToSettings();
  virtual void FreeLookups();
  // Opens the files, writes the settings of the window's class and closes the files; the error
  // dialog when the files cannot be opened or written.
  bool SaveSettings();

  // Runs the dialog modally; returns when it closes.
  void ShowModal();

  void sbSaveClick();
  void sbAbortClick();

  QToolButton* sbSave = nullptr;
  QGroupBox* gbBaseSearchForms = nullptr;
  QLabel* laDoubleClick = nullptr;
  QComboBox* cbDoubleClick = nullptr;
  QLabel* laFilterOnTop = nullptr;
  QComboBox* cbFilterOnTop = nullptr;
  QCheckBox* cbCloseAllSearchWithEsc = nullptr;
  QCheckBox* cbNoFocusOnGrid = nullptr;
  QGroupBox* gbEditForms = nullptr;
  QCheckBox* cbAskBeforDeleteDetail = nullptr;
  QLabel* laErrorColor = nullptr;
  qdl::ColorComboBox* cbErrorColor = nullptr;
  QLabel* laErrorTextColor = nullptr;
  qdl::ColorComboBox* cbErrorTextColor = nullptr;
  QLabel* laReadOnlyColor = nullptr;
  qdl::ColorComboBox* cbReadOnlyColor = nullptr;
  QCheckBox* cbEnterGotToNextControl = nullptr;
  QGroupBox* gbBaseAllgemein = nullptr;
  QLabel* laMenuMode = nullptr;
  QComboBox* cbMenuMode = nullptr;
  QCheckBox* cbButtonsFlat = nullptr;
  QCheckBox* cbShowFirmaInFormCaption = nullptr;

  // The translated text of a failed write.
  QString MsgWriteError;

 protected:
  // For derived windows, which finish their own controls before they call FormCreate.
  struct Derived {};
  TfmInidatenBase(Derived, QWidget* parent);

  using SettingsWriter = bool (*)();
  // The WriteSettings of the window's class (a static member cannot be virtual).
  virtual SettingsWriter WriteSettingsOfClass() const;


 private:
  void SetUpControls();

  std::unique_ptr<Ui::TfmInidatenBase> ui_;
  qdl::ModalLoop modalLoop_;
};
