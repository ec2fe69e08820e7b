#pragma once
// The edit window of a district: its key and the Quarn revenue account on which paid dues are
// credited. The account is looked up in Quarn while the Quarn connection is open; without it the
// field shows the stored key, cannot be changed, and saving keeps it.

#include "framework/ui/BoundEditWindow.h"

#include <memory>

class QLabel;
class TBezirk;

namespace Ui {
class TfmBezirkEdit;
}

class TfmBezirkEdit : public qdl::BoundEditWindow {
  Q_OBJECT

 public:
  explicit TfmBezirkEdit(QWidget* parent = nullptr);
  ~TfmBezirkEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  void SetReadOnlyState() override;

  QLabel* laKonten_Id_Erloesquarn;
  TEnhEdit* edKonten_Id_Erloesquarn;
  QLabel* laKonten_Id_ErloesquarnBeschr;

  TBezirk* Bezirk = nullptr;
  // The Quarn accounts with their numbers (TKontenKontennummern) on the Quarn connection; none
  // while that connection is not open.
  std::unique_ptr<TBaseVKey> KontenKontennummern;

 private:
  std::unique_ptr<Ui::TfmBezirkEdit> ui;
};
