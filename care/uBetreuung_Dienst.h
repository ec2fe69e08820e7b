#pragma once
// Further services or addresses involved in a care case ("Weitere Dienste/Adressen").

#include "framework/data/MasterKeyedDetail.h"
#include "framework/data/uBaseStore.h"

class TBetreuung_Dienst : public qdl::MasterKeyedDetail {
  QDL_RECORD_CLASS(TBetreuung_Dienst)
 public:
  using MasterKeyedDetail::MasterKeyedDetail;

  int ADRESSE_ID_DIENST = 0;
  QString INFO;
  int BETREUUNG_ID = 0;

  const qdl::ColumnList& Columns() const override;

 protected:
  // The key of a care case or of an address (the service).
  const MasterKeyList& MasterKeys() const override;
};
