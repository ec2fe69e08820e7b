#pragma once
// The edit window of a mail-merge data source: its name and its SELECT. Saving writes a sample
// of the result, which the word processor shows as the fields while a document is edited.

#include "framework/ui/BoundEditWindow.h"

#include <memory>

class QPlainTextEdit;
class TSeriendruck_definition;

namespace Ui {
class TfmSeriendruck_definitionEdit;
}

class TfmSeriendruck_definitionEdit : public qdl::BoundEditWindow {
  Q_OBJECT

 public:
  explicit TfmSeriendruck_definitionEdit(QWidget* parent = nullptr);
  ~TfmSeriendruck_definitionEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  TBaseResult BeforeSave() override;

  QPlainTextEdit* meSqltext;
  TSeriendruck_definition* Seriendruck_definition = nullptr;

 private:
  std::unique_ptr<Ui::TfmSeriendruck_definitionEdit> ui;
};
