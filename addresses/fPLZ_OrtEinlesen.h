#pragma once
// The dialog that reads the national postal directory into the places: folder, range of postal
// codes, whether streets are read; the reading itself is TPlz_ort::Import.

#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TEnhEdit;
class TPlz_ort;

namespace qdl {
// Asks for the folder of the directory files, starting at `start`; empty when cancelled. The
// default is the desktop's folder dialog; tests answer it.
using PlzFolderChooser = std::function<QString(QWidget* parent, const QString& start)>;
// An empty function restores the default.
void setPlzFolderChooser(PlzFolderChooser chooser);
}  // namespace qdl

class TfmPLZ_OrtEinlesen : public QDialog {
  Q_OBJECT

 public:
  explicit TfmPLZ_OrtEinlesen(QWidget* parent = nullptr);
  ~TfmPLZ_OrtEinlesen() override;

  void edVerzeichnissButtonClick();
  void sbEinlesenClick();
  void laDownloadClick();

  TEnhEdit* edVerzeichniss;
  QLabel* laDownload;  // hidden while the installation names no download address
  TEnhEdit* edVonPLZ;
  TEnhEdit* edBisPLZ;
  QCheckBox* cbStrassenEinlesen;
  QProgressBar* ProgressBar;
  QPushButton* sbEinlesen;

 private:
  std::unique_ptr<TPlz_ort> Plz_ort;
  QString textNoFolder_;
  QString downloadUrl_;
};
