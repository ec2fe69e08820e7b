#pragma once
// Further services or addresses involved in a care case ("Weitere Dienste/Adressen").

#include "framework/data/uBaseDetail.h"
#include "framework/data/uBaseStore.h"

class TBetreuung_Dienst : public TBaseDetail {
  QDL_RECORD_CLASS(TBetreuung_Dienst)
 public:
  using TBaseDetail::TBaseDetail;

  int ADRESSE_ID_DIENST = 0;
  QString INFO;
  int BETREUUNG_ID = 0;

  // Takes the key of a care case or of an address (the service).
  void SetMaster(TCustomBase* master) override;
  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
};

using TBetreuung_DienstStore = TBaseStore;
