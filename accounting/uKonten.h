#pragma once
// The accounts of the accounting system, read only. The table carries its audit columns without
// the framework's audit: CREATEDATE, MODIFYDATE and CREATEUSER are read as its own columns.

#include "accounting/QuarnRecord.h"
#include "framework/data/uBaseVKey.h"

class TKonten : public qdl::QuarnRecord<TBaseVKeyAlpha> {
  QDL_RECORD_CLASS(TKonten)
 public:
  using QuarnRecord::QuarnRecord;
  QString GetTableName() const override;
  double KONTOSUMMENTYP = 0;
  double KONTOBEWEGUNGSTYP = 0;
  QString KONTOBEZEICHNUNG1;
  QString KONTOBEZEICHNUNG2;
  QString KONTOBEZEICHNUNG3;
  double KONTOBEZEICHNUNGAKTPASS = 0;
  QString KONTOBEZEICHNUNGAKTIVA1;
  QString KONTOBEZEICHNUNGAKTIVA2;
  QString KONTOBEZEICHNUNGAKTIVA3;
  QString KONTOBEZEICHNUNGPASSIVA1;
  QString KONTOBEZEICHNUNGPASSIVA2;
  QString KONTOBEZEICHNUNGPASSIVA3;
  double KONTOKOSTENRECHNUNG = 0;
  QString KONTOBEMERKUNG;
  QDateTime KONTOGESPERRT;
  double KONTOINAKTIV = 0;
  QDateTime CREATEDATE;
  QDateTime MODIFYDATE;
  QString CREATEUSER;
  double KONTOANLAGENBUCHHALTUNG = 0;
  QString ABSCHRFONDKONTOID;
  QString ABSCHRFONDVZKONTOID;
  QString ABSCHRQUOTEKONTOID;
  QString ABSCHRQUOTEVZKONTOID;
  QString ABSCHRQUOTENAKONTOID;
  QString AKDEFID;
  QString AKID;
  double KONTOOFFENEPOSTEN = 0;
  QString ZKTRID;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
  const QStringList& StatementColumns() const override;
};
