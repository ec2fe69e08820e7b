#include "courses/rDruckAbrechnung_Sport.h"

#include "addresses/AddressesService.h"
#include "framework/data/uBaseConfig.h"
#include "ui_rDruckAbrechnung_Sport.h"

TrptDruckAbrechnung_Sport::TrptDruckAbrechnung_Sport(QWidget* parent)
    : SportReportDialog(
          {"rptDruckAbrechnung_Sport", "Druck Teilnahmen Sport", "Teilnahmen Sport",
           "Teilnahmen Sport", "alle NICHT bezahlte Teilnahmen", "alle bezahlte Teilnahmen",
           "alle Teilnahmen", "Sollen die Teilnahmen als bezahlt gesetzt werden?",
           ":/forms/courses/rDruckAbrechnung_Sport.json"},
          parent),
      ui(std::make_unique<Ui::TrptDruckAbrechnung_Sport>()) {
  auto* panel = new QWidget;
  ui->setupUi(panel);
  UseFilterPanel(panel, ui->loFilter);
  FormCreate();
}

TrptDruckAbrechnung_Sport::~TrptDruckAbrechnung_Sport() = default;

report::RowSet TrptDruckAbrechnung_Sport::Gather(const qdl::SportReportFilter& filter,
                                                 const qdl::FindSportPerson& find,
                                                 QList<qdl::PrintedRow>& printed,
                                                 const std::function<bool()>& goOn) {
  return qdl::sportParticipationRows(
      qdl::readSportParticipations(*Adresse->Connection(), filter, goOn), find, &printed);
}

qdl::MarkRowsResult TrptDruckAbrechnung_Sport::Mark(const QList<qdl::PrintedRow>& printed, const QDate& today) {
  return qdl::markSportParticipations(*Adresse->Connection(), printed, today);
}
