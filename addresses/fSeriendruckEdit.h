#pragma once
// The edit window of a mail-merge document: its name, data source and group. The file of its
// Word document is not edited here; a copy takes the original's file along under its own name.

#include "framework/ui/BoundEditWindow.h"

#include <memory>

class TSeriendruck;
class TSeriendruck_definition;
class TSeriendruck_gruppe;

namespace Ui {
class TfmSeriendruckEdit;
}

class TfmSeriendruckEdit : public qdl::BoundEditWindow {
  Q_OBJECT

 public:
  explicit TfmSeriendruckEdit(QWidget* parent = nullptr);
  ~TfmSeriendruckEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  TBaseResult AfterSave() override;

  TEnhEdit* edSeriendruck_definition_id;
  TEnhEdit* edSeriendruck_gruppe_id;

  TSeriendruck* Seriendruck = nullptr;
  std::unique_ptr<TSeriendruck_definition> Definition;
  std::unique_ptr<TSeriendruck_gruppe> Gruppe;

 private:
  std::unique_ptr<Ui::TfmSeriendruckEdit> ui;
};
