#include "courses/rDruckAbrechnung_Sport.h"

#include "ui_rDruckAbrechnung_Sport.h"

TrptDruckAbrechnung_Sport::TrptDruckAbrechnung_Sport(QWidget* parent)
    : SportReportDialog(
          {"rptDruckAbrechnung_Sport", "Druck Teilnahmen Sport", "Teilnahmen Sport",
           "Teilnahmen Sport", "alle NICHT bezahlte Teilnahmen", "alle bezahlte Teilnahmen",
           "alle Teilnahmen", "Sollen die Teilnahmen als bezahlt gesetzt werden?",
           ":/forms/courses/rDruckAbrechnung_Sport.json",
           [](auto& connection, const auto& filter, const auto& find, auto& printed, auto stop) {
             return qdl::sportParticipationRows(
                 qdl::readSportParticipations(connection, filter, stop), find, &printed);
           },
           &qdl::markSportParticipations},
          parent) {
  UseFilterForm<Ui::TrptDruckAbrechnung_Sport>();
}
