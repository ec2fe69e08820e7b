#pragma once
// The dated notes of an employee, each of a note kind. No audit columns and no sort key: the
// rows come in the order of their IDs.

#include "framework/data/MasterKeyedDetail.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDateTime>

class TPersonal_Notiz : public qdl::MasterKeyedDetail {
  QDL_RECORD_CLASS(TPersonal_Notiz)
 public:
  using MasterKeyedDetail::MasterKeyedDetail;

  int PERSONAL_ID = 0;
  int NOTIZART_ID = 0;
  QDateTime DATUM;
  QString NOTIZ;

  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
  // The key of an employee or of a note kind.
  const MasterKeyList& MasterKeys() const override;
};
