#include "courses/rDruckAbrechnung_Sport.h"

#include "addresses/AddressesService.h"
#include "framework/data/uBaseConfig.h"

TrptDruckAbrechnung_Sport::TrptDruckAbrechnung_Sport(QWidget* parent)
    : SportReportDialog({"rptDruckAbrechnung_Sport", "Druck Teilnahmen Sport", "Teilnahmen Sport",
                         "Teilnahmen Sport", "Sportler", "nur nicht bezahlte", "nur bezahlte",
                         "alle NICHT bezahlte Teilnahmen", "alle bezahlte Teilnahmen",
                         "alle Teilnahmen", "Sollen die Teilnahmen als bezahlt gesetzt werden?",
                         ":/forms/courses/rDruckAbrechnung_Sport.json"},
                        false, parent) {
  FormCreate();
}

report::RowSet TrptDruckAbrechnung_Sport::Gather(const qdl::SportReportFilter& filter,
                                                 const qdl::FindSportPerson& find,
                                                 QList<int>& ids) {
  return qdl::sportParticipationRows(qdl::readSportParticipations(*Adresse->Connection(), filter),
                                     find, &ids);
}

qdl::MarkRowsResult TrptDruckAbrechnung_Sport::Mark(const QList<int>& ids, const QDate& today) {
  return qdl::markSportParticipations(*Adresse->Connection(), ids, today);
}
