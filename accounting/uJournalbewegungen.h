/*
 * Declares the record for one journal line, with public members that callers fill or read directly
 * and protected overrides that tell the base how those members map to columns. Numbers start at 0
 * and texts and dates start null, so a field nobody assigned cannot be told from a deliberate
 * zero.
 */
#pragma once
// The debit and credit lines of a Quarn booking. Inserted by the posting of dues; the dues
// overview reads a document's first line for its booking number.

#include "accounting/QuarnRecord.h"
#include "framework/data/uBase.h"

// The line's own id and company have no member here; JOURNALBEWID and FIRMAID occur only in the
// statement columns.
class TJournalbewegungen : public qdl::QuarnRecord<TBaseAlpha> {
  QDL_RECORD_CLASS(TJournalbewegungen)
 public:
  using QuarnRecord::QuarnRecord;
  QString GetTableName() const override;
  QString BUCHUNGID;
  int JOURNALBEWBLOCK = 0;
  int JOURNALBEWPOSITION = 0;
  QString DOKID;
  QString WAEHRID;
  double JOURNALBEWKURSDIVI = 0;
  double JOURNALBEWKURSMULTI = 0;
  QString HAUPTWAEHRID;
  int BUCHSCHABDETAUTOMART = 0;
  int BUCHSCHABDETKONTOART = 0;
  QString KONTOID;
  QString GEGENKONTOID;
  QString JOURNALBEWBESCHREIBUNG;
  // Debit and credit are separate fields, not one signed amount, and each exists in an OW and an
  // HW form.
  double JOURNALBEWSOLLBETRAGOW = 0;
  double JOURNALBEWHABENBETRAGOW = 0;
  double JOURNALBEWSOLLBETRAGHW = 0;
  double JOURNALBEWHABENBETRAGHW = 0;
  QString MWSTTABID;
  QString LIEFID;
  QString GEGENLIEFID;
  QString KUNID;
  QString GEGENKUNID;
  int JOURNALBEWPROTOKOLLNR = 0;
  double STATISTIKFAKTOR = 0;
  QDateTime MODIFYDATE;
  QString JOURNALBEWOPID;
  QString VIDDRUCKID;
  int JOURNALBEWKONTOBLATTGEDRUCKT = 0;
  QString JOURNALBEWBJAHR;
  QDateTime JOURNALBEWBUCHUNGDATUM;
  QString BUCHSCHABID;
  QString JOURNALBEWBUCHUNGNR;
  QString JOURNALBEWREGID;
  int JOURNALBEWREGPROVBUCHUNG = 0;
  int JOURNALBEWTYP = 0;
  int GEGENKONTOKUNLIEFMANUELL = 0;
  QString JOURNALBEWSCHABBESCHREIBUNG;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
  const QStringList& StatementColumns() const override;
};
