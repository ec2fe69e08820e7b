#pragma once
// The edit window of a property: its key, its description in the five data languages and
// whether it is still offered.

#include "framework/ui/fBaseEditMaster.h"

#include <memory>

class QCheckBox;
class QLabel;
class TEigenschaft;
class tMultiLangEdit;

namespace Ui {
class TfmEigenschaftEdit;
}

class TfmEigenschaftEdit : public TfmBaseEditMaster {
  Q_OBJECT

 public:
  explicit TfmEigenschaftEdit(QWidget* parent = nullptr);
  ~TfmEigenschaftEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  void LoadControls() override;
  void StoreControls() override;
  bool IsMasterModified() const override;
  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;

  QLabel* laBeschreibung;
  tMultiLangEdit* mlBeschreibung;
  QCheckBox* cbIs_Inaktiv;

  TEigenschaft* Eigenschaft = nullptr;

 private:
  std::unique_ptr<Ui::TfmEigenschaftEdit> ui;
};
