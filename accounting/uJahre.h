#pragma once
// The business years of the Quarn ledger, read only: JAHRTYP 2 marks a business year, whose
// JAHRKODE is its calendar year written twice.

#include "accounting/QuarnRecord.h"
#include "framework/data/uBase.h"

class TJahre : public qdl::QuarnRecord<TBaseAlpha> {
  QDL_RECORD_CLASS(TJahre)
 public:
  using QuarnRecord::QuarnRecord;
  QString GetTableName() const override;
  // Loads the business year (JAHRTYP 2) of the code, within the company; false when none.
  bool FindBusinessYear(const QString& code);
  int JAHRTYP = 0;
  QString JAHRKODE;
  QDateTime JAHRDATUMBEGINN;
  QDateTime JAHRDATUMENDE;
  QDateTime MODIFYDATE;
  int JAHREROEFFKUNMITOP = 0;
  int JAHREROEFFLIEFMITOP = 0;
  QString JAHREXPORTEURNUMMER;
  QDateTime JAHREXPORTEURDATUM;
  QString JAHREXPORTEURPOSITION;
  double JAHREXPORTEURPLAFONDHW = 0;
  int JAHRMWSTLIQPERIODEART = 0;
  double JAHRMWSTLIQZINSENSATZ = 0;
  double JAHRMWSTLIQEINZUEBERHW = 0;
  double JAHRMWSTLIQPRORATASATZ = 0;
  int JAHREXPORTEUR = 0;
  int JAHREXPORTEURARTPLAFOND = 0;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
  const QStringList& StatementColumns() const override;
};
