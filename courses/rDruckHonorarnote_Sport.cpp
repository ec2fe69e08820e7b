#include "courses/rDruckHonorarnote_Sport.h"

#include "ui_rDruckHonorarnote_Sport.h"

TrptDruckHonorarnote_Sport::TrptDruckHonorarnote_Sport(QWidget* parent)
    : SportReportDialog(
          {"rptDruckHonorarnote_Sport", "Druck Honorarnote Sport", "Honorarnote Sport",
           "Honorarnote Sport", "alle NICHT abgerechnete Abrechnungen",
           "alle abgerechnete Abrechnungen", "alle Abrechnungen",
           "Sollen die Abrechnungen als abgerechnet gesetzt werden?",
           ":/forms/courses/rDruckHonorarnote_Sport.json",
           [](auto& connection, const auto& filter, const auto& find, auto& printed, auto stop) {
             return qdl::sportFeeNoteRows(qdl::readSportBillingLines(connection, filter, stop),
                                          filter, find, &printed);
           },
           &qdl::markSportBillingLines},
          parent) {
  UseFilterForm<Ui::TrptDruckHonorarnote_Sport>();
}
