#pragma once
// The edit window of a helper role: its key, its description in the five data languages and
// the mark of the horse-keeper role.

#include "framework/ui/CatalogueEdit.h"

#include <memory>

class QCheckBox;
class TFunktion;

namespace Ui {
class TfmFunktionEdit;
}

class TfmFunktionEdit : public qdl::CatalogueEdit {
  Q_OBJECT

 public:
  explicit TfmFunktionEdit(QWidget* parent = nullptr);
  ~TfmFunktionEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  void LoadControls() override;
  void StoreControls() override;
  bool IsMasterModified() const override;

  QCheckBox* cbPferdewart;

  TFunktion* Funktion = nullptr;

 private:
  std::unique_ptr<Ui::TfmFunktionEdit> ui;
};
