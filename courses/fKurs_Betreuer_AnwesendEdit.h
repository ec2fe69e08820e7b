#pragma once
// The dialog of one helper attendance, opened from the helper overview: the helper's billing
// mark and date, the distance and the trips are changed, or the row is deleted. The save raises
// the row's version, so that an attendance window opened before it does not write over it.

#include "framework/ui/fBaseChecks.h"

#include <memory>

class QCheckBox;
class QLabel;
class TCustomDataAccess;

namespace Ui {
class TfmKurs_Betreuer_AnwesendEdit;
}

class TfmKurs_Betreuer_AnwesendEdit : public TfmBaseChecks {
  Q_OBJECT

 public:
  explicit TfmKurs_Betreuer_AnwesendEdit(QWidget* parent = nullptr);
  ~TfmKurs_Betreuer_AnwesendEdit() override;

  void FormCreate() override;
  void FormDestroy() override;

  // Shows the row of `id` modally; true when it was saved.
  bool EditAttendance(int id);
  // Asks first; true when the row was deleted.
  bool DeleteAttendance(int id);

  void sbSaveClick();
  void sbAbortClick();

  QLabel* laBetreuerName;
  QLabel* laBetreuerOrt;
  TEnhEdit* edDatum;
  TEnhEdit* edUhrzeit_Von;
  TEnhEdit* edUhrzeit_bis;
  QCheckBox* cbAbgerechnet;
  TEnhEdit* edAbgerechnet_Datum;
  TEnhEdit* edKilometer;
  QCheckBox* cbIS_KM_HINFAHRT;
  QCheckBox* cbIS_KM_RUECKFAHRT;
  TEnhEdit* edID;
  QToolButton* sbSave;

  std::unique_ptr<TCustomDataAccess> DataAccess;

 private:
  std::unique_ptr<Ui::TfmKurs_Betreuer_AnwesendEdit> ui;
  bool accepted_ = false;
  int rowVersion_ = 0;
};
