#pragma once
// The carers of a holiday turn: the volunteer's address, the fee per day and the running number
// within the turn.

#include "framework/data/uBaseDetail.h"
#include "framework/data/uBaseStore.h"

class TFerienturnus_Betreuer : public TBaseDetail {
  QDL_RECORD_CLASS(TFerienturnus_Betreuer)
 public:
  using TBaseDetail::TBaseDetail;

  int FERIENTURNUS_ID = 0;
  int ADRESSE_ID = 0;
  QString INFO;
  double TAGESHONORAR = 0;
  int NUMMER = 0;

  // Takes the key of a holiday turn or of an address.
  void SetMaster(TCustomBase* master) override;
  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
};

using TFerienturnus_BetreuerStore = TBaseStore;
