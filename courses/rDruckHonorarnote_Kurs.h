#pragma once
// The helpers' fee note for course meetings: per helper the meetings of a period with duration,
// fee and other amount, the sums and the distance refunded; after a print of the meetings not
// yet paid, the printed helper attendances can be marked paid.

#include "courses/CourseFeeNote.h"
#include "courses/CourseReportStart.h"

#include <memory>

namespace Ui {
class TrptDruckHonorarnote_Kurs;
}

class TrptDruckHonorarnote_Kurs : public qdl::CourseReportStart {
  Q_OBJECT

 public:
  explicit TrptDruckHonorarnote_Kurs(QWidget* parent = nullptr);
  ~TrptDruckHonorarnote_Kurs() override;

  void InitForm() override;
  void CheckParameters(QString& error) override;
  report::Report* BuildReport(bool& buildAgain, QString& reportFileName) override;

  // The print tables of the last build, with the helper attendances to mark.
  qdl::CourseFeeNotePrint Print;

 private:
  void MarkPrinted() override;

  std::unique_ptr<Ui::TrptDruckHonorarnote_Kurs> ui;
};
