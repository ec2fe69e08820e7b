#pragma once
// The edit window of a centre: key, cost per hour and a free text.

#include "framework/ui/BoundEditWindow.h"

#include <memory>

class QLabel;
class QPlainTextEdit;
class TEnhEdit;
class TZentrum;

namespace Ui {
class TfmZentrumEdit;
}

class TfmZentrumEdit : public qdl::BoundEditWindow {
  Q_OBJECT

 public:
  explicit TfmZentrumEdit(QWidget* parent = nullptr);
  ~TfmZentrumEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;

  QLabel* laKosten_Pro_Stunde;
  TEnhEdit* edKosten_Pro_Stunde;
  QLabel* laText;
  QPlainTextEdit* meText;

  TZentrum* Zentrum = nullptr;

 private:
  std::unique_ptr<Ui::TfmZentrumEdit> ui;
};
