#pragma once
// The edit window of a preset: its name, whether it is seen by all users or only by its
// operator, and whether it is a standard preset. A new preset is made from a filter panel, whose
// values it saves with it (TVorbelegungStartParameter); a stored one keeps its values.

#include "framework/ui/BoundEditWindow.h"

#include <QtCore/QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TVorbelegung;

namespace Ui {
class TfmVorbelegungEdit;
}

class TfmVorbelegungEdit : public qdl::BoundEditWindow {
  Q_OBJECT

 public:
  explicit TfmVorbelegungEdit(QWidget* parent = nullptr);
  ~TfmVorbelegungEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  void SetStartParameters(std::unique_ptr<TBaseParameters> parameters,
                          qdl::FormCreation creation) override;
  using TfmBaseEdit::SetStartParameters;
  void SetNewDefaults() override;
  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;
  TBaseResult BeforeSave() override;

  QLabel* laOperatorCap;
  QComboBox* cbOperator;
  QCheckBox* cbStandard;
  QLineEdit* edOperator;
  QLineEdit* edContainer;

  TVorbelegung* Vorbelegung = nullptr;

 private:
  std::unique_ptr<Ui::TfmVorbelegungEdit> ui;
  QString operator_;
  QPointer<QWidget> panel_;
};
