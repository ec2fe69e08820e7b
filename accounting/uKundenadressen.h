#pragma once
// A customer's former address: the Adressen row that held it and the day it was valid until.
// Only inserted and read; the table has no row version and no audit columns.

#include "accounting/QuarnRecord.h"
#include "framework/data/uBase.h"

class TKundenadressen : public qdl::QuarnRecord<TBaseAlpha> {
  QDL_RECORD_CLASS(TKundenadressen)
 public:
  using QuarnRecord::QuarnRecord;
  QString GetTableName() const override;
  QString KUNID;
  QString ADRID;
  QDateTime KUNADRGUELTIGBIS;
  QString KUNADRIMPORTID;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
  const QStringList& StatementColumns() const override;
};
