#pragma once
// The trainers of a sports event: the trainer's address, running number and role, the rates for
// this event (per hour, half day and day) and the kind of employment as text.

#include "framework/data/MasterKeyedDetail.h"
#include "framework/data/uBaseStore.h"

class TSport_Betreuer : public qdl::MasterKeyedDetail {
  QDL_RECORD_CLASS(TSport_Betreuer)
 public:
  using MasterKeyedDetail::MasterKeyedDetail;

  int NUMMER = 0;
  int SPORT_ID = 0;
  int ADRESSE_ID = 0;
  int FUNKTION_ID = 0;
  double HONORAR_STUNDE = 0;
  double HONORAR_HALBTAG = 0;
  double HONORAR_TAG = 0;
  QString ART_ANSTELLUNG;

  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
  // The key of a sports event, an address or a role.
  const MasterKeyList& MasterKeys() const override;
};
