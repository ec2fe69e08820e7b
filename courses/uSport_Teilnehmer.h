#pragma once
// The athletes of a sports event: the athlete's address and running number, the price paid and
// when, the status, the marks for the registration form and the medical certificate, notes and
// the number of accompanying persons.

#include "framework/data/MasterKeyedDetail.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TSport_Teilnehmer : public qdl::MasterKeyedDetail {
  QDL_RECORD_CLASS(TSport_Teilnehmer)
 public:
  using MasterKeyedDetail::MasterKeyedDetail;

  // STATUS: 0 registered, 1 confirmed, 2 waiting, 3 cancelled.
  enum Status { Angemeldet = 0, Definitiv = 1, Wartet = 2, Storniert = 3 };

  int NUMMER = 0;
  int SPORT_ID = 0;
  int ADRESSE_ID = 0;
  // Read and written back; no window sets it.
  QDate DATUM;
  double BETRAG = 0;
  bool IS_BEZAHLT = false;
  QDate BEZAHLT_AM;
  int STATUS = 0;
  bool IS_ANMELDEFORMULAR = false;
  bool IS_AERZTLICHESZEUGNIS = false;
  QString INFO;
  int ANZAHL_BEGLEITPERSONEN = 0;

  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
  // The key of a sports event or of an address.
  const MasterKeyList& MasterKeys() const override;
};
