#pragma once
// The edit window of a care case: client, invoice address, prices and texts on the first page;
// the planned activities with their recurrence patterns, the service reports and the further
// services on one page each, every list as a tree above the controls of its current row. A new
// case draws the next number at its first save.

#include "framework/ui/BoundEditWindow.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class TAdresse;
class TBetreuung;
class TBetreuung_Taetigkeit;
class TTaetigkeit;

namespace qdl {
class CareCaseNodeTexts;
class RadioGroup;
}

namespace Ui {
class TfmBetreuungEdit;
}

class TfmBetreuungEdit : public qdl::BoundEditWindow {
  Q_OBJECT

 public:
  explicit TfmBetreuungEdit(QWidget* parent = nullptr);
  ~TfmBetreuungEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  bool CheckDetailControl(QWidget* control, qdl::Interaction interaction) override;
  void SetReadOnlyState() override;
  void LoadControls() override;
  void StoreControls() override;
  void SetDetailDefaults(TBaseDetail* detail) override;
  void EnableDetailButtons(TBaseDetail* detail, const qdl::DetailButtonStates& states) override;
  void LoadDetailControls(TBaseDetail* detail) override;
  void FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) override;
  QTreeWidgetItem* NewDetailNode(TBaseDetail* detail, QTreeWidgetItem* parent) override;
  bool FillDetailNodeFromRow(TBaseDetail* detail, const TBaseStore& row, QTreeWidgetItem* node,
                             bool& keep) override;

  // The pattern handling of the activity page.
  void ShowPatternPanels();
  void ClearPatternControls(QRadioButton* keep = nullptr);
  void RecheckPatternControls();
  void rgTaetigkeit_SerientypClick();
  void rgTaetigkeit_ArtClick();
  void rbST_M_ArtClick(QRadioButton* clicked);
  void rbST_J_ArtClick(QRadioButton* clicked);
  void cbST_WTagClick();
  // The kind of a service report changed: its times and duration no longer apply.
  void cbMeldung_ArtChange();

  // Page "Qumo".
  TEnhEdit* edAdresse_Id_Betreuter;
  QLabel* laAdresse_Id_Betreuter;
  TEnhEdit* edAdresse_Id_Rechnung;
  QLabel* laAdresse_Id_Rechnung;
  TEnhEdit* edPreis1;
  TEnhEdit* edPreis2;
  TEnhEdit* edPreis3;
  QPlainTextEdit* meBeeintraechtigung;
  QPlainTextEdit* meUnterstuetzung;

  // Page "Tätigkeit".
  QTreeWidget* dxTaetigkeit;
  QToolButton* sbTaetigkeit_New;
  QToolButton* sbTaetigkeit_Delete;
  QToolButton* sbTaetigkeit_Copy;
  QPushButton* btTaetigkeit_Save;
  QPushButton* btTaetigkeit_Cancel;
  TEnhEdit* edTaetigkeit_Adresse_id_Mitarbeiter;
  QLabel* laTaetigkeit_Adresse_id_Mitarbeiter;
  TEnhEdit* edTaetigkeit_Lohn;
  TEnhEdit* edTaetigkeit_Fahrtzeit;
  TEnhEdit* edTaetigkeit_Taetigkeit_id;
  QPlainTextEdit* meTaetigkeit_Taetigkeit_info;
  QPlainTextEdit* meTaetigkeit_Info;
  TEnhEdit* edTaetigkeit_Beginn;
  TEnhEdit* edTaetigkeit_Ende;
  qdl::RadioGroup* rgTaetigkeit_Art;
  QWidget* gbTaetigkeit_Termin;
  TEnhEdit* edTaetigkeit_Uhrzeit_von;
  TEnhEdit* edTaetigkeit_Uhrzeit_bis;
  qdl::RadioGroup* rgTaetigkeit_Serientyp;
  QWidget* paTaeglich;
  TEnhEdit* edST_T_Tage;
  QWidget* paWoechentlich;
  TEnhEdit* edST_W_Woche;
  QCheckBox* cbST_W_Montag;
  QCheckBox* cbST_W_Dienstag;
  QCheckBox* cbST_W_Mittwoch;
  QCheckBox* cbST_W_Donnerstag;
  QCheckBox* cbST_W_Freitag;
  QCheckBox* cbST_W_Samstag;
  QCheckBox* cbST_W_Sonntag;
  QWidget* paMonatlich;
  QRadioButton* rbST_M_Art0;
  QRadioButton* rbST_M_Art1;
  TEnhEdit* edST_M_Tag0;
  TEnhEdit* edST_M_Monat0;
  QComboBox* cbST_M_Tag1;
  QComboBox* cbST_M_WTag1;
  TEnhEdit* edST_M_Monat1;
  QWidget* paJaehrlich;
  QRadioButton* rbST_J_Art0;
  QRadioButton* rbST_J_Art1;
  TEnhEdit* edST_J_Tag0;
  QComboBox* cbST_J_Monat0;
  QComboBox* cbST_J_Tag1;
  QComboBox* cbST_J_WTag1;
  QComboBox* cbST_J_Monat1;
  QWidget* paLautVereinbarung;
  TEnhEdit* edST_LV_Info;

  // Page "Rückmeldungen".
  QTreeWidget* dxMeldung;
  QToolButton* sbMeldung_New;
  QToolButton* sbMeldung_Delete;
  QToolButton* sbMeldung_Copy;
  QPushButton* btMeldung_Save;
  QPushButton* btMeldung_Cancel;
  QComboBox* cbMeldung_Art;
  QCheckBox* cbMeldung_IS_zuverrechnen;
  TEnhEdit* edMeldung_Datum;
  QLabel* laMeldung_Uhrzeit_von;
  TEnhEdit* edMeldung_Uhrzeit_von;
  QLabel* laMeldung_Uhrzeit_bis;
  TEnhEdit* edMeldung_Uhrzeit_bis;
  QLabel* laMeldung_Zeit;
  TEnhEdit* edMeldung_Zeit;
  TEnhEdit* edMeldung_Adresse_id_Mitarbeiter;
  QLabel* laMeldung_Adresse_id_Mitarbeiter;
  TEnhEdit* edMeldung_KM_Ge;
  TEnhEdit* edMeldung_KM_Re;
  TEnhEdit* edMeldung_Taetigkeit_id;
  TEnhEdit* edMeldung_Menge;
  TEnhEdit* edMeldung_Lohn;
  TEnhEdit* edMeldung_Spesen;
  QPlainTextEdit* meMeldung_Info;
  QComboBox* cbMeldung_Abgerechnet_ma;
  QComboBox* cbMeldung_Abgerechnet_bt;

  // Page "Weitere Dienste/Adressen".
  QTreeWidget* dxDienst;
  QToolButton* sbDienst_New;
  QToolButton* sbDienst_Delete;
  QPushButton* btDienst_Save;
  QPushButton* btDienst_Cancel;
  TEnhEdit* edDienst_Adresse_id;
  QLabel* laDienst_Adresse_id;
  QPlainTextEdit* meDienst_Info;

  TBetreuung* Betreuung = nullptr;

 private:
  void UpdateReportTimeControls();
  bool CheckActivityControl(QWidget* control);
  bool CheckReportControl(QWidget* control);
  // The fields of an activity: its own, then the pattern's, each bound to its pattern panel.
  qdl::BoundFields ActivityFields(TBetreuung_Taetigkeit& row);

  // The number the window gives a new case (SaveNumbers).
  qdl::DrawnNumber* drawnKey_ = nullptr;
  // Lookups, read without their detail lists: the client, every other address, activity types.
  std::unique_ptr<TAdresse> Adresse;
  std::unique_ptr<TAdresse> AdresseLookup;
  std::unique_ptr<TTaetigkeit> Taetigkeit;
  // The names in the tree rows, read once per address and activity type (those of a loaded case
  // all at once, before its trees are filled); the lookups show from them.
  std::unique_ptr<qdl::CareCaseNodeTexts> nodeTexts_;
  // Per list (activities, services, reports), an empty node holding every column that
  // FillDetailNode sets (NewDetailNode).
  std::array<std::unique_ptr<QTreeWidgetItem>, 3> nodeShapes_;

  std::unique_ptr<Ui::TfmBetreuungEdit> ui;
};
