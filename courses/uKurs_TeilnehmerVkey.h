#pragma once
// A course participant row seen as a keyed record (its VKEY, the participant's number): the
// attendance window finds the participant of an attendance through it. Never written there.

#include "framework/data/uBaseStore.h"
#include "framework/data/uBaseVKey.h"

class TKurs_TeilnehmerVkey : public TBaseVKey {
  QDL_RECORD_CLASS(TKurs_TeilnehmerVkey)
 public:
  using TBaseVKey::TBaseVKey;

  QString GetTableName() const override;
  const qdl::ColumnList& Columns() const override;

  // References of 0 are stored as NULL.
  int KURS_ID = 0;
  int ADRESSE_ID = 0;
  int ANMELDEFORMULAR = 0;
  QString INFO;
  int UHRZEIT_VON = 0;
  int UHRZEIT_BIS = 0;
  int ATTEST_ARZT = 0;

 protected:
  void InitSettings() override;
};
