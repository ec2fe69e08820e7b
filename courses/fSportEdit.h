#pragma once
// The edit window of a sports event: its name, period, start and end, planned sizes and price
// per athlete, with counters of the athletes by status and of the trainers; on four pages the
// units, the athletes (with the marks of membership and paid fee, confirmed ones in green), the
// trainers with their rates, and the trainers' billing lines, which "Füllen" completes from the
// rates for every unit.

#include "framework/data/MemoCache.h"
#include "framework/ui/BoundEditWindow.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class TAdresse;
class TFunktion;
class TSport;

namespace Ui {
class TfmSportEdit;
}

class TfmSportEdit : public qdl::BoundEditWindow {
  Q_OBJECT

 public:
  explicit TfmSportEdit(QWidget* parent = nullptr);
  ~TfmSportEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;
  bool CheckDetailControl(QWidget* control, qdl::Interaction interaction) override;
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

  TEnhEdit* edDatum_Von;
  TEnhEdit* edDatum_Bis;
  TEnhEdit* edBegin_Zeit;
  TEnhEdit* edBegin_Ort;
  TEnhEdit* edEnde_Zeit;
  TEnhEdit* edEnde_Ort;
  TEnhEdit* edMax_Teilnehmer;
  TEnhEdit* edMin_Betreuer;
  TEnhEdit* edBetrag;
  QPlainTextEdit* meInfo;
  QLabel* laTeilnehmerCount;
  QLabel* laTeilnehmerAngemeldetCount;
  QLabel* laTeilnehmerDefinitivCount;
  QLabel* laTeilnehmerWartetCount;
  QLabel* laTeilnehmerStorniertCount;
  QLabel* laBetreuerCount;
  QTabWidget* pcDetail;
  QWidget* tsEinheit;
  QWidget* tsTeilnehmer;
  QWidget* tsBetreuer;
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

  QTreeWidget* dxTeilnehmer;
  QToolButton* sbTeilnehmer_New;
  QToolButton* sbTeilnehmer_Delete;
  QPushButton* btTeilnehmer_Save;
  QPushButton* btTeilnehmer_Cancel;
  TEnhEdit* edTeilnehmer_Adresse_id;
  QLabel* laTeilnehmer_Adresse_id;
  TEnhEdit* edTeilnehmer_Nummer;
  TEnhEdit* edTeilnehmer_Preis;
  QComboBox* cbTeilnehmer_Status;
  QCheckBox* cbTeilnehmer_BEZAHLT;
  TEnhEdit* edTeilnehmer_Bezahlt_am;
  QCheckBox* cbTeilnehmer_Anmeldeformular;
  QCheckBox* cbTeilnehmer_ArztlichesZeugnis;
  TEnhEdit* edTeilnehmer_AnzahlBetreuer;
  QPlainTextEdit* meTeilnehmer_Info;

  QTreeWidget* dxBetreuer;
  QToolButton* sbBetreuer_New;
  QToolButton* sbBetreuer_Delete;
  QPushButton* btBetreuer_Save;
  QPushButton* btBetreuer_Cancel;
  TEnhEdit* edBetreuer_Adresse_id;
  QLabel* laBetreuer_Adresse_id;
  TEnhEdit* edBetreuer_Nummer;
  TEnhEdit* edBetreuer_Funktion_id;
  TEnhEdit* edBetreuer_Tageshonorar;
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
  // The persons' names and the membership marks, asked once per address while a tree loads.
  QString PersonName(int addressID);
  QString RoleName(int funktionID);
  bool CachedActiveMember(int addressID);
  bool CachedFeePaid(int addressID);
  void SortTeilnehmer();
  void SortAbrechnung();

  qdl::MemoCache<int, QString> names_;
  qdl::MemoCache<int, QString> roles_;
  qdl::MemoCache<int, bool> activeMembers_;
  qdl::MemoCache<int, bool> paidFees_;
  // While a row is shown in the controls: the kind box then changes no price.
  bool loadingRow_ = false;
  std::unique_ptr<Ui::TfmSportEdit> ui;
};
