#pragma once
// The currencies of the accounting system, read only; WAEHRHAUPTWAEHRUNG 1 marks the main one.

#include "accounting/QuarnRecord.h"
#include "framework/data/uBaseVKey.h"

class TWaehrungen : public qdl::QuarnRecord<TBaseVKeyAlpha> {
  QDL_RECORD_CLASS(TWaehrungen)
 public:
  using QuarnRecord::QuarnRecord;
  QString GetTableName() const override;
  // Loads the first currency of the company marked as main currency; its key in `Key` (empty
  // when there is none).
  bool FindMainCurrency(QString& Key);
  QString WAEHRKENNUNG;
  QString WAEHRSYMBOL;
  QString WAEHRBEZEICHNUNG1;
  QString WAEHRBEZEICHNUNG2;
  QString WAEHRBEZEICHNUNG3;
  int WAEHRBASISWAEHRUNG = 0;
  int WAEHRHAUPTWAEHRUNG = 0;
  int WAEHRTYP = 0;
  double WAEHRKURS = 0;
  double WAEHRBUCHKURS = 0;
  int WAEHRDEZIMALSTELLEN = 0;
  int WAEHRDEZIMALEINZELEK = 0;
  int WAEHRDEZIMALEINZELVK = 0;
  QDateTime WAEHRGESPERRT;
  int WAEHRINAKTIV = 0;
  QDateTime MODIFYDATE;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
  const QStringList& StatementColumns() const override;
};
