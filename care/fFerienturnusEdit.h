#pragma once
// The edit window of a holiday turn: its name, period, hotel, planned sizes, places and times of
// departure and return and a note; on two tabs the participants, with live counters by status
// and the marks of membership and paid fee, and the carers.

#include "framework/data/MemoCache.h"
#include "framework/ui/BoundEditWindow.h"

#include <memory>
#include <utility>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class TAdresse;
class TFerienturnus;

namespace Ui {
class TfmFerienturnusEdit;
}

class TfmFerienturnusEdit : public qdl::BoundEditWindow {
  Q_OBJECT

 public:
  explicit TfmFerienturnusEdit(QWidget* parent = nullptr);
  ~TfmFerienturnusEdit() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;
  bool CheckDetailControl(QWidget* control, qdl::Interaction interaction) override;
  void LoadControls() override;
  void FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) override;
  void SetDetailDefaults(TBaseDetail* detail) override;

  // The participant counters from the rows in memory, and the carers' count.
  void RefreshTeilnehmerCounters();
  void RefreshBetreuerCount();

  TEnhEdit* edDatum_Von;
  TEnhEdit* edDatum_Bis;
  TEnhEdit* edAdresse_Id_Hotel;
  QLabel* laAdresse_id_hotel;
  TEnhEdit* edMax_Teilnehmer;
  TEnhEdit* edMin_Betreuer;
  TEnhEdit* edBegin_Zeit;
  TEnhEdit* edBegin_Ort;
  TEnhEdit* edEnde_Zeit;
  TEnhEdit* edEnde_Ort;
  QPlainTextEdit* meInfo;
  QLabel* laTeilnehmerCount;
  QLabel* laTeilnehmerAngemeldetCount;
  QLabel* laTeilnehmerDefinitivCount;
  QLabel* laTeilnehmerWartetCount;
  QLabel* laTeilnehmerStorniertCount;
  QLabel* laBetreuerCount;
  QTabWidget* pcDetail;
  QWidget* tsTeilnehmer;
  QWidget* tsBetreuer;

  QTreeWidget* dxTeilnehmer;
  QToolButton* sbTeilnehmer_New;
  QToolButton* sbTeilnehmer_Delete;
  QPushButton* btTeilnehmer_Save;
  QPushButton* btTeilnehmer_Cancel;
  TEnhEdit* edTeilnehmer_Adresse_id;
  QLabel* laTeilnehmer_Adresse_id;
  TEnhEdit* edTeilnehmer_Preis;
  QPlainTextEdit* meTeilnehmer_Info;
  QComboBox* cbTeilnehmer_Status;
  QCheckBox* cbTeilnehmer_BEZAHLT;
  QCheckBox* cbTeilnehmer_Personalbogen;
  TEnhEdit* edTeilnehmer_Bezahlt_am;
  TEnhEdit* edTeilnehmer_Nummer;

  QTreeWidget* dxBetreuer;
  QToolButton* sbBetreuer_New;
  QToolButton* sbBetreuer_Delete;
  QPushButton* btBetreuer_Save;
  QPushButton* btBetreuer_Cancel;
  QPlainTextEdit* meBetreuer_Info;
  TEnhEdit* edBetreuer_Adresse_id;
  QLabel* laBetreuer_Adresse_id;
  TEnhEdit* edBetreuer_Tageshonorar;
  TEnhEdit* edBetreuer_Nummer;

  TFerienturnus* Ferienturnus = nullptr;
  // Lookups, read without their detail lists: the hotel, and the participants and carers.
  std::unique_ptr<TAdresse> AdresseHotel;
  std::unique_ptr<TAdresse> Adresse;

 private:
  bool IsTeilnehmer(const TBaseDetail* detail) const;
  // The membership marks of an address, asked once per address (and year) while the window
  // is open: filling the tree must not cost two queries per node.
  bool CachedActiveMember(int addressID);
  bool CachedFeePaid(int addressID, int year);
  // The year whose membership fee a participant's mark shows.
  int FeeYear() const;
  // NAME1 and VORNAME of an address, empty when there is none; read once while the window is
  // open.
  QString PersonName(int addressID);
  // Puts the rows of a list in the order of their persons' names (no address first) and, with a
  // tree, its nodes in the order of the rows.
  void SortByName(TBaseDetail* detail, QTreeWidget* tree);

  qdl::MemoCache<int, QString> names_;
  qdl::MemoCache<int, bool> activeMembers_;
  qdl::MemoCache<std::pair<int, int>, bool> paidFees_;
  std::unique_ptr<Ui::TfmFerienturnusEdit> ui;
};
