#pragma once
// The window of one participant attendance: the participant (shown, not changed), day, times
// and the participant's billing; below it the helpers present, whose billing, distance and
// trips can be changed or who can be taken off. Helpers are added only by the entry dialog.

#include "framework/ui/BoundEditWindow.h"

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TAdresse;
class TCustomDataAccess;
class TFunktion;
class TKurs_TeilnehmerVkey;
class TKurs_Teilnehmer_Anwesend;

namespace Ui {
class TfmKurs_Teilnehmer_AnwesendEdit;
}

class TfmKurs_Teilnehmer_AnwesendEdit : public qdl::BoundEditWindow {
  Q_OBJECT

 public:
  explicit TfmKurs_Teilnehmer_AnwesendEdit(QWidget* parent = nullptr);
  ~TfmKurs_Teilnehmer_AnwesendEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  void LoadControls() override;
  void EnableDetailButtons(TBaseDetail* detail, const qdl::DetailButtonStates& states) override;
  // The bound fields and the helper's name.
  void LoadDetailControls(TBaseDetail* detail) override;
  void FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) override;

  TEnhEdit* edKurs_Teilnehmer_Id;
  QLabel* laKurs_Teilnehmer_Id;
  TEnhEdit* edDatum;
  TEnhEdit* edUhrzeit_Von;
  TEnhEdit* edUhrzeit_Bis;
  TEnhEdit* edAbgerechnet_Tn_Datum;
  QCheckBox* cbAbgerechnet_tn;

  QWidget* tsBetreuer;
  QTreeWidget* dxBetreuer;
  QLabel* laKurs_BetreuerName;
  QCheckBox* cbKurs_Betreuer_abgerechnet;
  TEnhEdit* edKurs_Betreuer_abgerechnet_am;
  TEnhEdit* edKurs_Betreuer_Kilometer;
  QCheckBox* cbKurs_Betreuer_IS_KM_HINFAHRT;
  QCheckBox* cbKurs_Betreuer_IS_KM_RUECKFAHRT;
  QToolButton* sbBetreuer_Delete;
  QPushButton* btBetreuer_Cancel;
  QPushButton* btBetreuer_Save;

  TKurs_Teilnehmer_Anwesend* Anwesend = nullptr;
  std::unique_ptr<TKurs_TeilnehmerVkey> Teilnehmer;
  std::unique_ptr<TAdresse> Adresse;
  std::unique_ptr<TCustomDataAccess> DataAccess;
  std::unique_ptr<TFunktion> Funktion;

 private:
  std::unique_ptr<Ui::TfmKurs_Teilnehmer_AnwesendEdit> ui;
  // NAME1 + " " + VORNAME and the role of a course helper; empty when it is not found.
  bool ReadHelper(int kursBetreuerID, QString& name, QString& funktion);
};
