#pragma once
// The edit window of a holiday turn: its name, period, hotel, planned sizes, places and times of
// departure and return and a note; on two tabs the participants, with live counters by status
// and the marks of membership and paid fee, and the carers.

#include "framework/ui/TourEditWindow.h"

#include <memory>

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
  // The year whose membership fee a participant's mark shows.
  int FeeYear() const;

  std::unique_ptr<Ui::TfmFerienturnusEdit> ui;
};
