#pragma once
// The edit window of a course: type, venue, period, times, units, price, centre and a note; on
// two further pages the helpers (role, fee, distance) and the participants (in name order, with
// their own times and, for course types that bill the insurance, its state). A new course is
// numbered when it is saved.

#include "framework/ui/EventEditWindow.h"

#include <memory>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class TAdresse;
class TFunktion;
class TKurs;
class TKursart;
class TZentrum;

namespace qdl {
class DrawnNumber;
}

namespace Ui {
class TfmKursEdit;
}

class TfmKursEdit : public qdl::EventEditWindow {
  Q_OBJECT

 public:
  explicit TfmKursEdit(QWidget* parent = nullptr);
  ~TfmKursEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  void SetReadOnlyState() override;
  void LoadControls() override;
  void StoreControls() override;
  void FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) override;

  TEnhEdit* edKursart_Id;
  TEnhEdit* edSeminarort;
  TEnhEdit* edBeginn;
  TEnhEdit* edEnde;
  TEnhEdit* edUhrzeit_Von;
  TEnhEdit* edUhrzeit_Bis;
  QLabel* laEinheitenCap;
  TEnhEdit* edEinheiten;
  TEnhEdit* edPreis_Pro_Einheit;
  QPlainTextEdit* meInfo;
  TEnhEdit* edZentrum_Id;

  TEnhEdit* edBetreuer_Preis_pro_einheit;
  TEnhEdit* edBetreuer_Funktion_id;
  TEnhEdit* edBetreuer_Kilometer;
  QCheckBox* cbBetreuer_IS_KM_HINFAHRT;
  QCheckBox* cbBetreuer_IS_KM_RUECKFAHRT;
  TEnhEdit* edBetreuer_Kosten_Sonstige;

  QCheckBox* cbTeilnehmer_Anmeldeformular;
  QPlainTextEdit* meTeilnehmerInfo;
  TEnhEdit* edTeilnehmer_Uhrzeit_von;
  TEnhEdit* edTeilnehmer_Uhrzeit_bis;
  QCheckBox* cbTeilnehmer_Attest;

  TKurs* Kurs = nullptr;
  // Lookups, read without their detail lists.
  std::unique_ptr<TKursart> Kursart;
  std::unique_ptr<TZentrum> Zentrum;
  std::unique_ptr<TAdresse> Adresse;
  std::unique_ptr<TFunktion> Funktion;

 private:
  bool IsTeilnehmer(const TBaseDetail* detail) const;
  // The units show only for course types with limited units; unlimited ones store none.
  void ShowUnitsFor(int kursartID);

  qdl::DrawnNumber* drawnKey_ = nullptr;
  std::unique_ptr<Ui::TfmKursEdit> ui;
};
