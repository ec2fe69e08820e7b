#pragma once
// The edit window of a property: its key, its description in the five data languages and
// whether it is still offered.

#include "framework/ui/CatalogueEdit.h"

#include <memory>

class QCheckBox;
class TEigenschaft;

namespace Ui {
class TfmEigenschaftEdit;
}

class TfmEigenschaftEdit : public qdl::CatalogueEdit {
  Q_OBJECT

 public:
  explicit TfmEigenschaftEdit(QWidget* parent = nullptr);
  ~TfmEigenschaftEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  void LoadControls() override;
  void StoreControls() override;
  bool IsMasterModified() const override;

  QCheckBox* cbIs_Inaktiv;

  TEigenschaft* Eigenschaft = nullptr;

 private:
  std::unique_ptr<Ui::TfmEigenschaftEdit> ui;
};
