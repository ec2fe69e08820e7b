#pragma once
// The edit window of an activity type: key, description in the five data languages, colour
// (chosen in a colour dialog and shown beside the field) and the two hourly wages.

#include "framework/ui/CatalogueEdit.h"

#include <QtGui/QColor>

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class TEnhEdit;
class TTaetigkeit;

namespace Ui {
class TfmTaetigkeitEdit;
}

class TfmTaetigkeitEdit : public qdl::CatalogueEdit {
  Q_OBJECT

 public:
  explicit TfmTaetigkeitEdit(QWidget* parent = nullptr);
  ~TfmTaetigkeitEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  void LoadControls() override;
  void StoreControls() override;
  bool IsMasterModified() const override;
  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;

  // Opens the colour dialog; an invalid colour when the operator cancels. Tests answer it.
  static std::function<QColor(QWidget* parent, const QColor& initial)> ColorChooser;
  void edFarbeButtonClick();

  QLabel* laFarbe;
  TEnhEdit* edFarbe;
  QFrame* paColor;
  QLabel* laLohn;
  TEnhEdit* edLohn;
  QLabel* laLohn_Wochenende;
  TEnhEdit* edLohn_Wochenende;

  TTaetigkeit* Taetigkeit = nullptr;

 private:
  void PaintColor();

  std::unique_ptr<Ui::TfmTaetigkeitEdit> ui;
};
