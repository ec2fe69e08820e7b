#pragma once
// The edit window of a relationship degree: its key and its description in the five data
// languages.

#include "framework/ui/CatalogueEdit.h"

#include <memory>

class TVerwandschaftsgrad;

namespace Ui {
class TfmVerwandschaftsgradEdit;
}

class TfmVerwandschaftsgradEdit : public qdl::CatalogueEdit {
  Q_OBJECT

 public:
  explicit TfmVerwandschaftsgradEdit(QWidget* parent = nullptr);
  ~TfmVerwandschaftsgradEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;

  TVerwandschaftsgrad* Verwandschaftsgrad = nullptr;

 private:
  std::unique_ptr<Ui::TfmVerwandschaftsgradEdit> ui;
};
