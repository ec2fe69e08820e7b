/*
 * Turns the service reports of the care workers into fee note rows. BuildReport works in two
 * reads: first the reports, then the addresses and activities they refer to, loaded into the
 * buffers in advance. Only after both have succeeded does careFeeNoteRows fill PrintTable and
 * Printed, fetching worker and activity through callbacks. The constructor names the fields
 * ABRECHNUNG_MA and ABRECHNUNG_MA_DATUM for the base.
 */
#include "care/rDruckHonorarnote_Betreuung.h"

#include "addresses/AddressesService.h"
#include "care/CareFeeNote.h"
#include "care/uTaetigkeit.h"
#include "framework/data/uPrefetchBuffer.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/report/Report.h"

#include <QtWidgets/QFormLayout>

TrptDruckHonorarnote_Betreuung::TrptDruckHonorarnote_Betreuung(QWidget* parent)
    : CareBillingReportStart(parent, qdl::careFeeNoteColumns(), QStringLiteral("Honorarnote QUMO"),
                             QStringLiteral("ABRECHNUNG_MA"),
                             QStringLiteral("ABRECHNUNG_MA_DATUM")) {
  setObjectName(QStringLiteral("rptDruckHonorarnote_Betreuung"));
  setWindowTitle(QStringLiteral("Druck Honorarnote für Quendorlast Mobil"));
  QFormLayout* layout = StartFilter("gbFilter");
  edAdresse_Id = AddLookupField(
      layout, "edAdresse_Id", QStringLiteral("Betreuer"), [this] { edAdresse_IdButtonClick(); },
      [this] { edAdresse_IdExit(); });
  FinishFilter(layout);
  FormCreate();
}

qdl::CareFeeNoteFilter TrptDruckHonorarnote_Betreuung::Filter() const {
  qdl::CareFeeNoteFilter filter;
  // Copies the shared print choices into the base part of the filter; the worker's id is added
  // separately.
  static_cast<qdl::CarePrintChoice&>(filter) = PrintChoice();
  filter.AdresseID = qdl::keyFieldID(edAdresse_Id);
  return filter;
}

report::Report* TrptDruckHonorarnote_Betreuung::BuildReport(bool& buildAgain,
                                                            QString& reportFileName) {
  CareBillingReportStart::BuildReport(buildAgain, reportFileName);
  StartBuild();
  const qdl::CareFeeNoteFilter filter = Filter();
  std::vector<qdl::CareFeeNoteReport> reports;
  // A failing statement outputs no report (and marks nothing).
  if (!ReadForReport(
          [&] { reports = qdl::readCareFeeNoteReports(*Adresse->Connection(), filter); }))
    return nullptr;
  // One id per report goes into each list, repeats included: three reports by two workers give
  // three worker ids.
  QList<int> workerIDs, taetigkeitIDs;
  for (const qdl::CareFeeNoteReport& report : reports) {
    workerIDs << report.MitarbeiterID;
    taetigkeitIDs << report.TaetigkeitID;
  }
  // Kept inside ReadForReport so that a failing statement ends the build here, before any row
  // exists.
  if (!ReadForReport([&] {
        adressen_->Prefetch(workerIDs);
        taetigkeiten_->Prefetch(taetigkeitIDs);
      }))
    return nullptr;
  auto findWorker = [this](int id, qdl::CareFeeNoteWorker& worker) {
    if (!adressen_->FindByID(id)) return false;
    const TAdresse& found = adressen_->GetRecord();
    // Filled by position, so the order must match the fields of CareFeeNoteWorker. Two swapped
    // texts would still compile and print in the wrong place.
    worker = {found.VKey,     found.NAME1, found.VORNAME, found.ORT,
              found.BANKNAME, found.IBAN,  found.SWIFT};
    return true;
  };
  auto findActivity = [this](int id, QString& vkey) { return FindActivityKey(id, vkey); };
  // Printed is filled along with the rows, so both come from the same reports.
  PrintTable = qdl::careFeeNoteRows(reports, filter.NurSummen, findWorker, findActivity, &Printed);
  return FinishBuild(QStringLiteral(":/forms/care/rDruckHonorarnote_Betreuung.json"),
                     filter.Drucken);
}

void TrptDruckHonorarnote_Betreuung::edAdresse_IdButtonClick() {
  qdl::lookupKeyField(*Adresse, edAdresse_Id);
}

void TrptDruckHonorarnote_Betreuung::edAdresse_IdExit() {
  qdl::leaveKeyField(*Adresse, edAdresse_Id);
}
