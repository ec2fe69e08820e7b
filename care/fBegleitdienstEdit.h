#pragma once
// The edit window of an escort record: line, escort person, driver, period, year and number,
// institution and kind of employment, and the record's positions on the same page. A new record
// gets the next running number, and the next number of its year unless one was typed.

#include "framework/ui/BoundEditWindow.h"

#include <memory>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class TAdresse;
class TBegleitdienst;
class TInstitution;

namespace Ui {
class TfmBegleitdienstEdit;
}

class TfmBegleitdienstEdit : public qdl::BoundEditWindow {
  Q_OBJECT

 public:
  explicit TfmBegleitdienstEdit(QWidget* parent = nullptr);
  ~TfmBegleitdienstEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  void SetLookupValues(QWidget* edit, TBaseVKey* lookupObject, bool found, bool changed) override;
  void SetReadOnlyState() override;
  void LoadControls() override;
  void StoreControls() override;
  void FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) override;

  TEnhEdit* edLinie;
  TEnhEdit* edAdresse_Id;
  QLabel* laAdresse_id;
  TEnhEdit* edAdresse_Id_Fahrer;
  QLabel* laAdresse_Id_Fahrer;
  TEnhEdit* edDatum_Von;
  TEnhEdit* edDatum_Bis;
  TEnhEdit* edJahr;
  TEnhEdit* edNummer;
  QPlainTextEdit* meInfoAdresse;
  TEnhEdit* edInstitution_Id;
  QComboBox* cbArt_Anstellung;

  QWidget* paPosition;
  QTreeWidget* dxPosition;
  QToolButton* sbPosition_New;
  QToolButton* sbPosition_Delete;
  QPushButton* btPosition_Save;
  QPushButton* btPosition_Cancel;
  TEnhEdit* edPosition_Datum;
  TEnhEdit* edPosition_Dauer;
  TEnhEdit* edPosition_Preis;
  QComboBox* cbPosition_Status;
  QPlainTextEdit* mePosition_Info;

  TBegleitdienst* Begleitdienst = nullptr;
  // Lookups, read without their detail lists: escort person, driver, institution.
  std::unique_ptr<TAdresse> Adresse;
  std::unique_ptr<TAdresse> AdresseFahrer;
  std::unique_ptr<TInstitution> Institution;

 private:
  // The running number and the number of the year the window gives a new record
  // (SaveNumbers).
  qdl::DrawnNumber* drawnKey_ = nullptr;
  qdl::DrawnNumber* drawnNumber_ = nullptr;

  std::unique_ptr<Ui::TfmBegleitdienstEdit> ui;
};
