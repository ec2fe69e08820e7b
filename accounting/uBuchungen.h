/*
 * Declares the booking record as plain public fields over the alphanumeric-key base, with three
 * protected overrides through which that base learns its key, columns and statement order.
 */
#pragma once
// The bookings of a Quarn document, numbered from the journal register of their template.
// Only inserted.

#include "accounting/QuarnRecord.h"
#include "framework/data/uBase.h"

class TBuchungen : public qdl::QuarnRecord<TBaseAlpha> {
  QDL_RECORD_CLASS(TBuchungen)
 public:
  using QuarnRecord::QuarnRecord;
  QString GetTableName() const override;
  // A new field also needs its entry in Columns() and its name in StatementColumns(). Numbers
  // start at 0 and texts as null strings, so a fresh record holds no indeterminate values.
  QString DOKID;
  QString JOURNALREGID;
  QString BUCHSCHABID;
  QString BUCHUNGBJAHR;
  int BUCHUNGJOURNALNR = 0;
  QString BUCHUNGJOURNALNRZUSATZ;
  QDateTime BUCHUNGDATUM;
  int BUCHUNGSTORNO = 0;
  int BUCHUNGJOURNALART = 0;
  QDateTime MODIFYDATE;
  double BUCHUNGZAHLUNGSBETRAGOW = 0;
  double BUCHUNGZAHLUNGSBETRAGHW = 0;
  double BUCHUNGZAHLSPESENBETRAGOW = 0;
  double BUCHUNGZAHLSPESENBETRAGHW = 0;
  int BUCHUNGGUTSCHRIFT = 0;
  QString MWSTBUCHID;
  QString MWSTBUCHIDZUS;
  QString BUCHUNGKJAHR;
  QString BUCHUNGMWSTREGID;
  int BUCHUNGMWSTNR = 0;
  QString BUCHUNGMWSTNRZUSATZ;
  int BUCHUNGKOREJOURNALGLEICH = 0;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
  const QStringList& StatementColumns() const override;
};
