#pragma once
// The participants' bill of course attendances: per participant the attended dates and times,
// units and amounts per course, once a year the insurance premium; after a print of the
// attendances not yet billed, the printed ones can be marked billed (and the premium charged).

#include "courses/CourseBilling.h"
#include "courses/CourseReportStart.h"

#include <memory>

namespace Ui {
class TrptDruckAbrechnung_Kurs;
}

class TrptDruckAbrechnung_Kurs : public qdl::CourseReportStart {
  Q_OBJECT

 public:
  explicit TrptDruckAbrechnung_Kurs(QWidget* parent = nullptr);
  ~TrptDruckAbrechnung_Kurs() override;

  void InitForm() override;
  report::Report* BuildReport(bool& buildAgain, QString& reportFileName) override;

  // The print tables of the last build, with the attendances and addresses to mark.
  qdl::CourseBillingPrint Print;
  report::RowSet Betreuer;

 private:
  void MarkPrinted() override;

  std::unique_ptr<Ui::TrptDruckAbrechnung_Kurs> ui;
  QString year_;
};
