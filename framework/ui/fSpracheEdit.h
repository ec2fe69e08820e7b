#pragma once
// The edit window of a language: its key, its name in the five data languages, the data-language
// number it stands for and its document language.

#include "framework/ui/BoundEditWindow.h"

#include <memory>

class QComboBox;
class QLabel;
class TSprache;
class tMultiLangEdit;

namespace Ui {
class TfmSpracheEdit;
}

class TfmSpracheEdit : public qdl::BoundEditWindow {
  Q_OBJECT

 public:
  explicit TfmSpracheEdit(QWidget* parent = nullptr);
  ~TfmSpracheEdit() override;

  void FormCreate() override;
  void SetDataObject(TBaseVKey* dataObject) override;
  void LoadControls() override;
  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;

  QLabel* laBeschreibung;
  tMultiLangEdit* mlBeschreibung;
  QLabel* laNummer;
  QComboBox* cbNummer;
  QLabel* laDokumentSprache;
  QComboBox* cbDokumentSprache;

  TSprache* Sprache = nullptr;

 private:
  std::unique_ptr<Ui::TfmSpracheEdit> ui;
};
