/*
 * Declares the record of one customer address: public fields named after their columns, on top of
 * QuarnRecord and TBaseVKeyAlpha. The overrides tell the base classes the table and the column
 * lists.
 */
#pragma once
// The addresses of the accounting system's customers, current and former (Kundenadressen).

#include "accounting/QuarnRecord.h"
#include "framework/data/uBaseVKey.h"

class TAdressen : public qdl::QuarnRecord<TBaseVKeyAlpha> {
  QDL_RECORD_CLASS(TAdressen)
 public:
  using QuarnRecord::QuarnRecord;
  QString GetTableName() const override;
  // Text fields start empty, so a new record carries no address data until it is filled.
  QString ADRKORRSPRID;
  QString ADRSUCHBEGRIFF;
  QString ADRZUSATZ;
  QString ADRSTRASSE;
  QString ADRLAND;
  QString LANDID;
  QString ADRPLZ;
  QString ADRORT;
  QString ADRPROVINZ;
  QString ADRISONR;
  QString ADRMWSTNR;
  QString ADRSTEUERNR;
  QString ADRTELEFON;
  QString ADRTELEFAX;
  QString ADREMAIL;
  QString ADRURL;
  QString ADRANREDEADRESSE;
  QString ADRANREDEBRIEF;
  QString ADREXPORTUERNUMMER;
  // A date is an invalid QDateTime until set; test isValid() before using it.
  QDateTime ADREXPORTUERDATUM;
  QString ADREXPORTUERPOSITION;
  QDateTime ADREXPORTEURGUELTIGBIS;
  QString FIRMENGRPID;
  int ADRMAPX = 0;
  int ADRMAPY = 0;
  int ADRKAMPAGENADRESSE = 0;
  QString ADREXTERNKEY;
  QString ADRPOSTFACHPLZ;
  QString ADRPOSTFACHNR;
  QDateTime ADREXPORTEURGUELTIGAB;
  QString ADREMAILPEC;
  QString ADRHAUSNUMMER;
  // Zero is also a real coordinate, so the value alone does not tell an unset position from one on
  // the equator.
  double ADRMAPLAT = 0;
  double ADRMAPLONG = 0;
  int ADRMAPLATLONGSTATUS = 0;
  QString ADRETAGE;
  QString ADRAPPARTMENT;
  QString ADRGEBAEUDE;
  QString ADRBEZIRK;
  QString ADRPROVINZINTERNATIONAL;
  QString ADRSTRASSENART;
  QString ADRSTASSENRICHTUNG;
  QString ADRADRESSE;
  int ADRADRESSEMANUELL = 0;
  QString ADRZUSATZ2;
  int ADRADRESSENUMMER = 0;
  int ADRDISTANZBERECHNEN = 0;
  QString ADRVORNAME;
  QString ADRNACHNAME;
  QDateTime ADRGEBURTSDATUM;
  QString ADRTITEL;
  QString ADRZUSATZTITEL;
  QString ADRPOSTFACHORT;

 protected:
  void InitSettings() override;
  // Both lists are returned by reference and must outlive the call.
  const qdl::ColumnList& Columns() const override;
  const QStringList& StatementColumns() const override;
};
