#pragma once
// The trainers' fee note of sports events ("Honorarnote Sport"): the billing lines of a period
// per trainer and event, or one total line per event and trainer; after a print of the lines not
// yet billed, the printed ones can be marked as billed.

#include "courses/SportReportDialog.h"

class TrptDruckHonorarnote_Sport : public qdl::SportReportDialog {
  Q_OBJECT

 public:
  explicit TrptDruckHonorarnote_Sport(QWidget* parent = nullptr);
};
