#pragma once
// The carers of a holiday turn: the volunteer's address, the fee per day and the running number
// within the turn.

#include "framework/data/MasterKeyedDetail.h"
#include "framework/data/uBaseStore.h"

class TFerienturnus_Betreuer : public qdl::MasterKeyedDetail {
  QDL_RECORD_CLASS(TFerienturnus_Betreuer)
 public:
  using MasterKeyedDetail::MasterKeyedDetail;

  int FERIENTURNUS_ID = 0;
  int ADRESSE_ID = 0;
  QString INFO;
  double TAGESHONORAR = 0;
  int NUMMER = 0;

  const qdl::ColumnList& Columns() const override;

 protected:
  // The key of a holiday turn or of an address.
  const MasterKeyList& MasterKeys() const override;
};
