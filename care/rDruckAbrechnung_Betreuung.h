#pragma once
// The billing sheet of the mobile care service: the chargeable service reports of a period priced
// with their care case's rates, one page per invoice address with its clients below it; after a
// print of the reports not yet billed, the printed ones can be marked as billed.

#include "care/CareBillingReportStart.h"

namespace qdl {
struct CareBillingFilter;
}

class TrptDruckAbrechnung_Betreuung : public qdl::CareBillingReportStart {
  Q_OBJECT

 public:
  explicit TrptDruckAbrechnung_Betreuung(QWidget* parent = nullptr);

  report::Report* BuildReport(bool& buildAgain, QString& reportFileName) override;

  // Shared by both address fields.
  void edAdresse_IdButtonClick(TEnhEdit* edit);
  void edAdresse_IdExit(TEnhEdit* edit);
  qdl::CareBillingFilter Filter() const;

  TEnhEdit* edAdresse_Id_Rechnung;
  TEnhEdit* edAdresse_id_Betreuter;
};
