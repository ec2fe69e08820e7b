#pragma once
// The athletes' participations in sports events ("Teilnahmen Sport"): per athlete the events
// that lie within a period, with price, payment and forms; after a print of the unpaid ones, the
// printed ones can be marked as paid.

#include "courses/SportReportDialog.h"

class TrptDruckAbrechnung_Sport : public qdl::SportReportDialog {
  Q_OBJECT

 public:
  explicit TrptDruckAbrechnung_Sport(QWidget* parent = nullptr);
};
