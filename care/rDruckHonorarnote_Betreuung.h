#pragma once
// The fee note of the mobile care service: every service report of a period priced per worker
// with the worker's bank data, kilometres and expenses; after a print of the reports not yet
// settled, the printed ones can be marked as settled for the worker.

#include "care/CareBillingReportStart.h"

namespace qdl {
struct CareFeeNoteFilter;
}

class TrptDruckHonorarnote_Betreuung : public qdl::CareBillingReportStart {
  Q_OBJECT

 public:
  explicit TrptDruckHonorarnote_Betreuung(QWidget* parent = nullptr);

  report::Report* BuildReport(bool& buildAgain, QString& reportFileName) override;

  void edAdresse_IdButtonClick();
  void edAdresse_IdExit();
  qdl::CareFeeNoteFilter Filter() const;

  TEnhEdit* edAdresse_Id;
};
