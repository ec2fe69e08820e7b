/*
 * A record whose own fields are a text, its type number and its language; the overrides give the
 * record base the table, key and columns.
 */
#pragma once
// Texts of the accounting system in their languages (SPRID).

#include "accounting/QuarnRecord.h"
#include "framework/data/uBase.h"

class TTexte : public qdl::QuarnRecord<TBaseAlpha> {
  QDL_RECORD_CLASS(TTexte)
 public:
  using QuarnRecord::QuarnRecord;
  QString GetTableName() const override;
  double TXTTYP = 0;
  QString SPRID;
  QString TXTTEXT;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
  const QStringList& StatementColumns() const override;
};
