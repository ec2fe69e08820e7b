#pragma once
// The participants of a course: the participant's address, the registration form and medical
// certificate marks, the participant's own times of day and notes.

#include "framework/data/MasterKeyedDetail.h"
#include "framework/data/uBaseStore.h"

class TKurs_Teilnehmer : public qdl::MasterKeyedDetail {
  QDL_RECORD_CLASS(TKurs_Teilnehmer)
 public:
  using MasterKeyedDetail::MasterKeyedDetail;

  int KURS_ID = 0;
  int ADRESSE_ID = 0;
  int ANMELDEFORMULAR = 0;  // 0/1
  QString INFO;
  // Minutes after midnight; 0 when none.
  int UHRZEIT_VON = 0;
  int UHRZEIT_BIS = 0;
  int ATTEST_ARZT = 0;  // 0/1

  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
  // The key of a course.
  const MasterKeyList& MasterKeys() const override;
};
