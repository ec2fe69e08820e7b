#pragma once
// The helpers of a course: the helper's address and role, the gross fee and a further gross
// amount per hour, the distance travelled and which of the two trips count.

#include "framework/data/MasterKeyedDetail.h"
#include "framework/data/uBaseStore.h"

class TKurs_Betreuer : public qdl::MasterKeyedDetail {
  QDL_RECORD_CLASS(TKurs_Betreuer)
 public:
  using MasterKeyedDetail::MasterKeyedDetail;

  int KURS_ID = 0;
  int ADRESSE_ID = 0;
  double PREIS_PRO_EINHEIT = 0;
  int FUNKTION_ID = 0;
  double KILOMETER = 0;
  bool IS_KM_HINFAHRT = false;
  bool IS_KM_RUECKFAHRT = false;
  double BETRAG_SONSTIGER_PRO_STUNDE = 0;

  const qdl::ColumnList& Columns() const override;

 protected:
  // The key of a course.
  const MasterKeyList& MasterKeys() const override;
};
