#pragma once
// The athletes' participations in sports events ("Teilnahmen Sport"): per athlete the events
// that lie within a period, with price, payment and forms; after a print of the unpaid ones, the
// printed ones can be marked as paid.

#include "courses/SportReportDialog.h"

#include <memory>

namespace Ui {
class TrptDruckAbrechnung_Sport;
}

class TrptDruckAbrechnung_Sport : public qdl::SportReportDialog {
  Q_OBJECT

 public:
  explicit TrptDruckAbrechnung_Sport(QWidget* parent = nullptr);
  ~TrptDruckAbrechnung_Sport() override;

 protected:
  report::RowSet Gather(const qdl::SportReportFilter& filter, const qdl::FindSportPerson& find,
                        QList<qdl::PrintedRow>& printed,
                        const std::function<bool()>& goOn) override;
  qdl::MarkRowsResult Mark(const QList<qdl::PrintedRow>& printed, const QDate& today) override;

 private:
  std::unique_ptr<Ui::TrptDruckAbrechnung_Sport> ui;
};
