#pragma once
// The trainers' fee note of sports events ("Honorarnote Sport"): the billing lines of a period
// per trainer and event, or one total line per event and trainer; after a print of the lines not
// yet billed, the printed ones can be marked as billed.

#include "courses/SportReportDialog.h"

#include <memory>

namespace Ui {
class TrptDruckHonorarnote_Sport;
}

class TrptDruckHonorarnote_Sport : public qdl::SportReportDialog {
  Q_OBJECT

 public:
  explicit TrptDruckHonorarnote_Sport(QWidget* parent = nullptr);
  ~TrptDruckHonorarnote_Sport() override;

 protected:
  report::RowSet Gather(const qdl::SportReportFilter& filter, const qdl::FindSportPerson& find,
                        QList<qdl::PrintedRow>& printed,
                        const std::function<bool()>& goOn) override;
  qdl::MarkRowsResult Mark(const QList<qdl::PrintedRow>& printed, const QDate& today) override;

 private:
  std::unique_ptr<Ui::TrptDruckHonorarnote_Sport> ui;
};
