#pragma once
// The billing lines of a sports event's trainers: a fee or an expense of one trainer on one day,
// its quantity and unit price, and whether (and when) it was paid out.

#include "framework/data/MasterKeyedDetail.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TSport_Abrechnung : public qdl::MasterKeyedDetail {
  QDL_RECORD_CLASS(TSport_Abrechnung)
 public:
  using MasterKeyedDetail::MasterKeyedDetail;

  // SPESEN_ART: the kind of line; each fee is priced from the trainer's rate of that name.
  enum Kind { Spesen = 0, Tageshonorar = 1, Halbtageshonorar = 2, Stundenlohn = 3 };

  int SPORT_ID = 0;
  int ADRESSE_ID = 0;
  QDate DATUM;
  int SPESEN_ART = 0;
  double MENGE = 0;
  double PREIS = 0;
  // Always PREIS × MENGE when written.
  double BETRAG = 0;
  bool IS_ABGERECHNET = false;
  QDate ABGERECHNET_AM;

  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
  // The amount is the product, unrounded, whatever the field held.
  void SetParams() override;
  // The key of a sports event or of an address.
  const MasterKeyList& MasterKeys() const override;
};
