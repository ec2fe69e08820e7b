#pragma once
// The units of a sports event: the dated meetings with their start and end, each a time of day
// "hh:mm" kept as text and a place.

#include "framework/data/MasterKeyedDetail.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TSport_Einheit : public qdl::MasterKeyedDetail {
  QDL_RECORD_CLASS(TSport_Einheit)
 public:
  using MasterKeyedDetail::MasterKeyedDetail;

  int SPORT_ID = 0;
  QDate DATUM;
  QString BEGIN_ORT;
  QString BEGIN_ZEIT;
  QString ENDE_ORT;
  QString ENDE_ZEIT;

  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
  // The key of a sports event.
  const MasterKeyList& MasterKeys() const override;
};
