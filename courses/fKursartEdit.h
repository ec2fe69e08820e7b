#pragma once
// The edit window of a course type: key, billing kind with the units it bills by, type, hour
// factor, the insurance mark and the inactive mark.

#include "framework/ui/BoundEditWindow.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class TEnhEdit;
class TKursart;

namespace qdl {
class RadioGroup;
}

namespace Ui {
class TfmKursartEdit;
}

class TfmKursartEdit : public qdl::BoundEditWindow {
  Q_OBJECT

 public:
  explicit TfmKursartEdit(QWidget* parent = nullptr);
  ~TfmKursartEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  void LoadControls() override;
  // Leaving the billing kind empties the units, whether or not the kind changed; the save's
  // check of all controls keeps them.
  void ControlExit(QWidget* control) override;

  QLabel* laAbrechnungsart;
  QComboBox* cbAbrechnungsart;
  QLabel* laEinheitenCap1;
  TEnhEdit* edEinheiten;
  QLabel* laEinheitenCap2;
  QLabel* laTyp;
  QComboBox* cbTyp;
  qdl::RadioGroup* rgStundenfaktor;
  QCheckBox* cbIs_Set_Versich_Verr;
  QCheckBox* cbIs_Inaktiv;

  TKursart* Kursart = nullptr;

 private:
  // The units and their labels show only for billing by units.
  void ShowUnits();

  bool leavingBillingKind_ = false;
  std::unique_ptr<Ui::TfmKursartEdit> ui;
};
