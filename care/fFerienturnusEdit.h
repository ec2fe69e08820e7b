#pragma once
// The edit window of a holiday turn: its name, period, hotel, planned sizes, places and times of
// departure and return and a note; on two tabs the participants, with live counters by status
// and the marks of membership and paid fee, and the carers.

#include "framework/data/MemoCache.h"
#include "framework/ui/TourEditWindow.h"

#include <memory>
#include <utility>

class TAdresse;
class TFerienturnus;

namespace Ui {
class TfmFerienturnusEdit;
}

class TfmFerienturnusEdit : public qdl::TourEditWindow {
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

  TEnhEdit* edAdresse_Id_Hotel;
  QLabel* laAdresse_id_hotel;
  QCheckBox* cbTeilnehmer_Personalbogen;
  QPlainTextEdit* meBetreuer_Info;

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
  // Puts the rows of a list in the order of their persons' names (no address first) and, with a
  // tree, its nodes in the order of the rows.
  void SortByName(TBaseDetail* detail, QTreeWidget* tree);

  qdl::MemoCache<int, bool> activeMembers_;
  qdl::MemoCache<std::pair<int, int>, bool> paidFees_;
  std::unique_ptr<Ui::TfmFerienturnusEdit> ui;
};
