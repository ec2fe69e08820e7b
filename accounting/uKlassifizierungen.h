#pragma once
// The classifications of the accounting system (the customers' zones among them); their
// description is a row of Texte, joined where a condition names Texte.

#include "accounting/QuarnRecord.h"
#include "framework/data/uBaseVKey.h"

class TKlassifizierungen : public qdl::QuarnRecord<TBaseVKeyAlpha> {
  QDL_RECORD_CLASS(TKlassifizierungen)
 public:
  using QuarnRecord::QuarnRecord;
  QString GetTableName() const override;
  QString KLADEFID;
  QString KLAVATERID;
  QString KLAKODE2;
  QString KLAKODE3;
  QString KLAKODE4;
  QString KLAKODE5;
  QString KLAKODE6;
  QString KLAKODE7;
  QString KLAKODE8;
  QString KLAKODE9;
  QString KLAKODE10;
  QString TXTID;
  QString KLAGLIEDERUNG;
  QDateTime KLAGESPERRT;
  double KLAINAKTIV = 0;
  double KLAFARBE = 0;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
  const QStringList& StatementColumns() const override;
};
