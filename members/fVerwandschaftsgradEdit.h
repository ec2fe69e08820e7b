#pragma once
// The edit window of a relationship degree: its key and its description in the five data
// languages.

#include "framework/ui/fBaseEditMaster.h"

#include <memory>

class QLabel;
class TVerwandschaftsgrad;
class tMultiLangEdit;

namespace Ui {
class TfmVerwandschaftsgradEdit;
}

class TfmVerwandschaftsgradEdit : public TfmBaseEditMaster {
  Q_OBJECT

 public:
  explicit TfmVerwandschaftsgradEdit(QWidget* parent = nullptr);
  ~TfmVerwandschaftsgradEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  void LoadControls() override;
  void StoreControls() override;
  bool IsMasterModified() const override;
  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;

  QLabel* laBeschreibung;
  tMultiLangEdit* mlBeschreibung;

  TVerwandschaftsgrad* Verwandschaftsgrad = nullptr;

 private:
  std::unique_ptr<Ui::TfmVerwandschaftsgradEdit> ui;
};
