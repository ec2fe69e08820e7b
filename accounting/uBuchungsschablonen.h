/*
 * Declares the booking template as public fields on a base with a visible key; the protected
 * overrides supply the key names and the column lists that the base works with.
 */
#pragma once
// The booking templates of the accounting system, read only; the visible key is the template code.

#include "accounting/QuarnRecord.h"
#include "framework/data/uBaseVKey.h"

class TBuchungsschablonen : public qdl::QuarnRecord<TBaseVKeyAlpha> {
  QDL_RECORD_CLASS(TBuchungsschablonen)
 public:
  using QuarnRecord::QuarnRecord;
  QString GetTableName() const override;
  QString BUCHSCHABBEZEICHNUNG1;
  QString BUCHSCHABBEZEICHNUNG2;
  QString BUCHSCHABBEZEICHNUNG3;
  int BUCHSCHABART = 0;
  int BUCHSCHABGUTSCHRIFT = 0;
  int BUCHSCHABSTORNO = 0;
  int BUCHSCHABJOURNALART = 0;
  // TBuchungen has a field of the same name, as the journal register links a template to its
  // bookings.
  QString JOURNALREGID;
  QString ANLREGID;
  int BUCHSCHABBUCHDOKART = 0;
  int BUCHSCHABMWSTBEHANDLUNG = 0;
  QString MWSTREGID;
  QString MWSTZUSATZREGID;
  QString MWSTID;
  int BUCHSCHABINTRASTAT = 0;
  int BUCHSCHABMOD770 = 0;
  QString TXTID;
  int BUCHSCHABSTORNOZAHLDOK = 0;
  int BUCHSCHABSAMMELZAHLUNG = 0;
  int BUCHSCHABMWSTAUFSCHUB = 0;
  int BUCHSCHABMWSTAUFSCHUBFAKT = 0;
  int BUCHSCHABOPGRUPPIEREN = 0;
  int BUCHSCHABEDITKOREINJOURNAL = 0;
  QString BUCHSCHABBEMERKUNG;
  // A date and time, not a 0/1 number like its neighbours: it starts as a null QDateTime, so test
  // it with isNull() or isValid().
  QDateTime BUCHSCHABGESPERRT;
  int BUCHSCHABINAKTIV = 0;
  QString INTRAREGID;
  int BUCHSCHABVORSCHLAGJOURNAL = 0;
  QString MWSTREGIDZAHLUNGDA;
  QString MWSTIDZAHLUNGDA;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
  const QStringList& StatementColumns() const override;
};
