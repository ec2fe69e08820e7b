#pragma once
// The Quarn accounts joined with their number of the current business year; it cannot write. Every
// select sees only accounts that have a number in BaseConfig.CurrentYear.

#include "framework/data/uBaseVKey.h"

class TKontenKontennummern : public TBaseVKeyAlpha {
  QDL_RECORD_CLASS(TKontenKontennummern)
 public:
  using TBaseVKeyAlpha::TBaseVKeyAlpha;
  QString KONTOSUCHBEGRIFF;
  double KONTOSUMMENTYP = 0;
  double KONTOBEWEGUNGSTYP = 0;
  QString KONTOBEZEICHNUNG1;
  QString KONTOBEZEICHNUNG2;
  QString KONTOBEZEICHNUNG3;
  QDateTime KONTOGESPERRT;
  double KONTOINAKTIV = 0;
  QDateTime CREATEDATE;
  QDateTime MODIFYDATE;
  QString CREATEUSER;

  QString GetTableName() const override;
  QString GetFromClause() const override;
  QString GetDefaultWhere() const override;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
  QString GetSelectFields() const override;
  // The class cannot write: both statements are empty.
  QString BuildInsertSQL() const override { return {}; }
  QString BuildUpdateSQL() const override { return {}; }
};
