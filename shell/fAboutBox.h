#pragma once
// The about box: the program's version and file date, the memory status (refreshed every two
// seconds), the program's paths and settings files, and the maker's contact data.

#include "framework/ui/fBase.h"

class QLabel;
class QLineEdit;
class QTabWidget;
class QTimer;
class QToolButton;
namespace Ui {
class TfmAboutBox;
}

class TfmAboutBox : public TfmBase {
  Q_OBJECT

 public:
  explicit TfmAboutBox(QWidget* parent = nullptr);
  ~TfmAboutBox() override;

  QToolButton* sbClose = nullptr;
  QTabWidget* PageControl = nullptr;
  QWidget* tsProdukt = nullptr;
  QWidget* tsSystem = nullptr;
  QLabel* laFileDescription = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* laFileVersion = nullptr;
  QLabel* Label11 = nullptr;
  QLabel* laFileDateTime = nullptr;
  QLabel* laURL = nullptr;
  QLabel* laEmail = nullptr;
  QLabel* laMemTotal = nullptr;
  QLabel* laMemAvailable = nullptr;
  QLabel* laMemUsage = nullptr;
  QLabel* laSwapFileSetting = nullptr;
  QLabel* laSwapFileSize = nullptr;
  QLabel* laSwapFileUsage = nullptr;
  QLineEdit* edPrgPath = nullptr;
  QLineEdit* edWorkingDir = nullptr;
  QLineEdit* edIniDatei = nullptr;
  QToolButton* sbOpenLocal = nullptr;
  QToolButton* sbOpenGlobal = nullptr;
  QTimer* SysTimer = nullptr;

  void FormCreate() override;
  // Fills the memory labels (at creation and on every timer tick).
  void UpdateMemoryStatus();
  void sbOpenClick(QToolButton* sender);
  void laURLClick();
  void laEmailClick();

 private:
  std::unique_ptr<Ui::TfmAboutBox> ui_;
};

// The about box as the main window opens it ("About").
class TfmAbout : public TfmAboutBox {
  Q_OBJECT

 public:
  explicit TfmAbout(QWidget* parent = nullptr);
};

// The main window's "Informationen": the about box, shown modally and released.
void ShowAboutBox();
