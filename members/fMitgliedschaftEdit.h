#pragma once
// The edit window of a membership: its own data, its persons and its dues in one window, saved
// together. It keeps the membership consistent: exactly one main person, a district, the exit
// date derived from the persons, a proposed due of the current year with the configured fee,
// and after every save the member flags of the persons' addresses.

#include "framework/ui/BoundEditWindow.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TAdresse;
class TBezirk;
class TMitgliedschaft;
class TVerwandschaftsgrad;

namespace Ui {
class TfmMitgliedschaftEdit;
}

class TfmMitgliedschaftEdit : public qdl::BoundEditWindow {
  Q_OBJECT

 public:
  explicit TfmMitgliedschaftEdit(QWidget* parent = nullptr);
  ~TfmMitgliedschaftEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  void GetLookupInfo(QWidget* control, qdl::LookupUse use, TBaseVKey*& lookupObject,
                     QString& presetWhere, QString& fixedWhere) override;
  void SetReadOnlyState() override;
  void LoadControls() override;
  void StoreControls() override;
  void FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) override;
  void SetNewDefaults() override;
  void SetDetailDefaults(TBaseDetail* detail) override;
  TBaseResult BeforeSave() override;
  TBaseResult AfterSave() override;
  void FormCreate() override;

  TEnhEdit* edAufnahmedatum;
  TEnhEdit* edAustrittsdatum;
  TEnhEdit* edBezirk_Id;
  QComboBox* cbArt_Mitgliedschaft;
  QTabWidget* pcDetail;
  QWidget* tsMitglieder;
  QWidget* tsFaelligkeit;
  QWidget* tsInfo;
  QPlainTextEdit* meInfo;

  QTreeWidget* dxAdresse;
  QToolButton* sbPerson_New;
  QToolButton* sbPerson_Delete;
  QPushButton* btPerson_Save;
  QPushButton* btPerson_Cancel;
  TEnhEdit* edPerson_Adresse_id;
  QLabel* laPerson_Adresse_id;
  QCheckBox* cbPerson_Hauptadresse;
  TEnhEdit* edPerson_Mitgliedsnummer;
  TEnhEdit* edPerson_Verwandschaftsgrad_id;
  TEnhEdit* edPerson_Aufnahmedatum;
  QCheckBox* cbPerson_ISDRUCKMITGLIEDSKARTE;
  TEnhEdit* edPerson_Datum_DruckMitgliedskarte;
  TEnhEdit* edPerson_Austrittsdatum;

  QTreeWidget* dxFaelligkeit;
  QToolButton* sbFaelligkeit_New;
  QToolButton* sbFaelligkeit_Delete;
  QPushButton* btFaelligkeit_Save;
  QPushButton* btFaelligkeit_Cancel;
  TEnhEdit* edFaelligkeit_Beschreibung;
  TEnhEdit* edFaelligkeit_gueltig_von;
  TEnhEdit* edFaelligkeit_gueltig_bis;
  TEnhEdit* edFaelligkeit_Faelligkeitsdatum;
  TEnhEdit* edFaelligkeit_Faelligkeitsbetrag;
  TEnhEdit* edFaelligkeit_BEZAHLTER_BETRAG;
  TEnhEdit* edFaelligkeit_BEZAHLT_DATUM;
  QCheckBox* cbFaelligkeit_bezahlt;
  TEnhEdit* edKonten_Id_Aktivaquarn;
  QLabel* laKonten_Id_AktivaquarnBeschr;

  TMitgliedschaft* Mitgliedschaft = nullptr;
  // Lookups, read without their detail lists.
  std::unique_ptr<TBezirk> Bezirk;
  std::unique_ptr<TAdresse> Adresse;
  std::unique_ptr<TVerwandschaftsgrad> Verwandschaftsgrad;
  // The Quarn accounts with their numbers (TKontenKontennummern) on the Quarn connection; none
  // while that connection is not open.
  std::unique_ptr<TBaseVKey> KontenKontennummern;

 private:
  // The proposed due of the business year in the due's controls.
  void SetDueDefaults();
  // The kind combo's fee switch on the due shown in the controls; `interaction` Silent (the
  // combo's own check, and the pages other than the active one before a save) also confirms the
  // row.
  void SwitchFee(qdl::Interaction interaction);
  // The number the window gives a new membership (SaveNumbers).
  qdl::DrawnNumber* drawnKey_ = nullptr;

  std::unique_ptr<Ui::TfmMitgliedschaftEdit> ui;
};
