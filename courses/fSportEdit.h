#pragma once
// The edit window of a sports event: its name, period, start and end, planned sizes and price
// per athlete, with counters of the athletes by status and of the trainers; on four pages the
// units, the athletes (with the marks of membership and paid fee, confirmed ones in green), the
// trainers with their rates, and the trainers' billing lines, which "Füllen" completes from the
// rates for every unit.

#include "framework/data/MemoCache.h"
#include "framework/ui/TourEditWindow.h"

#include <memory>

class TAdresse;
class TFunktion;
class TSport;

namespace Ui {
class TfmSportEdit;
}

class TfmSportEdit : public qdl::TourEditWindow {
  Q_OBJECT

 public:
  explicit TfmSportEdit(QWidget* parent = nullptr);
  ~TfmSportEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  void LoadControls() override;
  void LoadDetailTree(TBaseDetail* detail, QTreeWidget* tree) override;
  void LoadDetailControls(TBaseDetail* detail) override;
  void StoreDetailControls(TBaseDetail* detail) override;
  void FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) override;
  void SetDetailDefaults(TBaseDetail* detail) override;

  void RefreshTeilnehmerCounters();
  void RefreshBetreuerCount();
  void cbAbrechnung_SpesenartChange();
  void cbAbrechnung_IsAbgerechnetClick();
  void sbPositionAbrechnung_FuellenClick();

  TEnhEdit* edBetrag;
  QWidget* tsEinheit;
  QWidget* tsAbrechnung;

  QTreeWidget* dxEinheit;
  QToolButton* sbEinheit_New;
  QToolButton* sbEinheit_Delete;
  QPushButton* btEinheit_Save;
  QPushButton* btEinheit_Cancel;
  TEnhEdit* edEinheit_Datum;
  TEnhEdit* edEinheitBegin_Zeit;
  TEnhEdit* edEinheitBegin_Ort;
  TEnhEdit* edEinheitEnde_Zeit;
  TEnhEdit* edEinheitEnde_Ort;

  QCheckBox* cbTeilnehmer_Anmeldeformular;
  QCheckBox* cbTeilnehmer_ArztlichesZeugnis;
  TEnhEdit* edTeilnehmer_AnzahlBetreuer;

  TEnhEdit* edBetreuer_Funktion_id;
  TEnhEdit* edBetreuer_Halbtageshonorar;
  TEnhEdit* edBetreuer_Stundenlohn;
  QComboBox* cbBetreuer_ArtAnstellung;

  QTreeWidget* dxAbrechnung;
  QToolButton* sbAbrechnung_New;
  QToolButton* sbAbrechnung_Delete;
  QToolButton* sbPositionAbrechnung_Fuellen;
  QPushButton* btAbrechnung_Save;
  QPushButton* btAbrechnung_Cancel;
  TEnhEdit* edAbrechnung_Datum;
  TEnhEdit* edAbrechnung_Adresse_id;
  QLabel* laAbrechnung_Adresse_id;
  QComboBox* cbAbrechnung_Spesenart;
  TEnhEdit* edAbrechnung_Preis;
  TEnhEdit* edAbrechnung_Menge;
  QCheckBox* cbAbrechnung_IsAbgerechnet;
  TEnhEdit* edAbrechnung_Abgerechnetam;

  TSport* Sport = nullptr;
  // Lookups, read without their detail lists: the persons of all four pages, and the roles.
  std::unique_ptr<TAdresse> Adresse;
  std::unique_ptr<TFunktion> Funktion;

 private:
  // The roles' keys, asked once per key while a tree loads.
  QString RoleName(int funktionID);
  void SortTeilnehmer();
  void SortAbrechnung();

  qdl::MemoCache<int, QString> roles_;
  // While a row is shown in the controls: the kind box then changes no price.
  bool loadingRow_ = false;
  std::unique_ptr<Ui::TfmSportEdit> ui;
};
