#include "care/rDruckHonorarnote_Betreuung.h"

#include "addresses/AddressesService.h"
#include "care/CareBufferPrefetch_p.h"
#include "care/CareFeeNote.h"
#include "care/CareReportDialogs_p.h"
#include "care/uTaetigkeit.h"
#include "framework/data/uBaseBuffer.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/report/Report.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>

TrptDruckHonorarnote_Betreuung::TrptDruckHonorarnote_Betreuung(QWidget* parent)
    : TfmBaseReportStart(parent), PrintTable(qdl::careFeeNoteColumns()) {
  setObjectName(QStringLiteral("rptDruckHonorarnote_Betreuung"));
  setWindowTitle(QStringLiteral("Druck Honorarnote für Quendorlast Mobil"));
  auto* filter = new QWidget;
  filter->setObjectName(QStringLiteral("gbFilter"));
  auto* layout = new QFormLayout(filter);
  AddPeriodFields(layout, edDatum_von, edDatum_bis);
  edAdresse_Id = AddLookupField(
      layout, "edAdresse_Id", QStringLiteral("Betreuer"), [this] { edAdresse_IdButtonClick(); },
      [this] { edAdresse_IdExit(); });
  qdl::addCareBillingChoices(layout, cbDrucken, cbNurSummen);
  laFirma = AddCompanyLabel(layout);
  SetFilterContent(filter);
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  adressen_ = qdl::createBuffer<qdl::CarePrefetchBuffer<TAdresseBuffer>>(Adresse->Connection());
  taetigkeiten_ =
      qdl::createBuffer<qdl::CarePrefetchBuffer<TTaetigkeitBuffer>>(Adresse->Connection());
  FormCreate();
}

TrptDruckHonorarnote_Betreuung::~TrptDruckHonorarnote_Betreuung() = default;

void TrptDruckHonorarnote_Betreuung::InitForm() {
  TfmBaseReportStart::InitForm();
  ReportKey = QStringLiteral("Honorarnote QUMO");
  SetPeriodToThisMonth(edDatum_von, edDatum_bis);
  cbDrucken->setCurrentIndex(1);
  ShowCompanyName(Adresse->Connection());
}

void TrptDruckHonorarnote_Betreuung::CheckParameters(QString& error) {
  TfmBaseReportStart::CheckParameters(error);
  CheckPeriod(edDatum_von, edDatum_bis, error);
}

qdl::CareFeeNoteFilter TrptDruckHonorarnote_Betreuung::Filter() const {
  qdl::CareFeeNoteFilter filter;
  filter.Von = edDatum_von->GetDateValue();
  filter.Bis = edDatum_bis->GetDateValue();
  filter.AdresseID = qdl::keyFieldID(edAdresse_Id);
  filter.Drucken = cbDrucken->currentIndex();
  filter.NurSummen = cbNurSummen->isChecked();
  return filter;
}

report::Report* TrptDruckHonorarnote_Betreuung::BuildReport(bool& buildAgain,
                                                            QString& reportFileName) {
  TfmBaseReportStart::BuildReport(buildAgain, reportFileName);
  Printed.clear();
  PrintTable.Clear();
  builtDrucken_ = 0;
  const qdl::CareFeeNoteFilter filter = Filter();
  std::vector<qdl::CareFeeNoteReport> reports;
  // A failing statement outputs no report (and marks nothing).
  if (!ReadForReport(
          [&] { reports = qdl::readCareFeeNoteReports(*Adresse->Connection(), filter); }))
    return nullptr;
  QList<int> workerIDs, taetigkeitIDs;
  for (const qdl::CareFeeNoteReport& report : reports) {
    workerIDs << report.MitarbeiterID;
    taetigkeitIDs << report.TaetigkeitID;
  }
  if (!ReadForReport([&] {
        adressen_->Prefetch(workerIDs);
        taetigkeiten_->Prefetch(taetigkeitIDs);
      }))
    return nullptr;
  auto findWorker = [this](int id, qdl::CareFeeNoteWorker& worker) {
    if (!adressen_->FindByID(id)) return false;
    const TAdresse& found = adressen_->GetRecord();
    worker = {found.VKey,     found.NAME1, found.VORNAME, found.ORT,
              found.BANKNAME, found.IBAN,  found.SWIFT};
    return true;
  };
  auto findActivity = [this](int id, QString& vkey) {
    if (!taetigkeiten_->FindByID(id)) return false;
    vkey = taetigkeiten_->GetRecord().VKey;
    return true;
  };
  PrintTable = qdl::careFeeNoteRows(reports, filter.NurSummen, findWorker, findActivity, &Printed);
  builtDrucken_ = filter.Drucken;
  report_ = LoadLayout(QStringLiteral(":/forms/care/rDruckHonorarnote_Betreuung.json"));
  report_->SetData(&PrintTable);
  return report_.get();
}

void TrptDruckHonorarnote_Betreuung::AfterPrint() {
  TfmBaseReportStart::AfterPrint();
  if (builtDrucken_ != 1) return;
  qdl::askAndMarkCareReports(*Adresse->Connection(), Printed, QStringLiteral("ABRECHNUNG_MA"),
                             QStringLiteral("ABRECHNUNG_MA_DATUM"));
}

void TrptDruckHonorarnote_Betreuung::edAdresse_IdButtonClick() {
  qdl::lookupKeyField(*Adresse, edAdresse_Id);
}

void TrptDruckHonorarnote_Betreuung::edAdresse_IdExit() {
  qdl::leaveKeyField(*Adresse, edAdresse_Id);
}
