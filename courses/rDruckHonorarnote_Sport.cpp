#include "courses/rDruckHonorarnote_Sport.h"

#include "addresses/AddressesService.h"
#include "framework/data/uBaseConfig.h"
#include "ui_rDruckHonorarnote_Sport.h"

TrptDruckHonorarnote_Sport::TrptDruckHonorarnote_Sport(QWidget* parent)
    : SportReportDialog(
          {"rptDruckHonorarnote_Sport", "Druck Honorarnote Sport", "Honorarnote Sport",
           "Honorarnote Sport", "alle NICHT abgerechnete Abrechnungen",
           "alle abgerechnete Abrechnungen", "alle Abrechnungen",
           "Sollen die Abrechnungen als abgerechnet gesetzt werden?",
           ":/forms/courses/rDruckHonorarnote_Sport.json"},
          parent),
      ui(std::make_unique<Ui::TrptDruckHonorarnote_Sport>()) {
  auto* panel = new QWidget;
  ui->setupUi(panel);
  UseFilterPanel(panel, ui->loFilter);
  FormCreate();
}

TrptDruckHonorarnote_Sport::~TrptDruckHonorarnote_Sport() = default;

report::RowSet TrptDruckHonorarnote_Sport::Gather(const qdl::SportReportFilter& filter,
                                                  const qdl::FindSportPerson& find,
                                                  QList<qdl::PrintedRow>& printed,
                                                  const std::function<bool()>& goOn) {
  return qdl::sportFeeNoteRows(qdl::readSportBillingLines(*Adresse->Connection(), filter, goOn),
                               filter, find, &printed);
}

qdl::MarkRowsResult TrptDruckHonorarnote_Sport::Mark(const QList<qdl::PrintedRow>& printed, const QDate& today) {
  return qdl::markSportBillingLines(*Adresse->Connection(), printed, today);
}
