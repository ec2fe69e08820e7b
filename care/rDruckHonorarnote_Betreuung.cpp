#include "care/rDruckHonorarnote_Betreuung.h"

#include "addresses/AddressesService.h"
#include "care/CareBufferPrefetch_p.h"
#include "care/CareFeeNote.h"
#include "care/CareReportDialogs_p.h"
#include "care/uTaetigkeit.h"
#include "framework/data/uBaseBuffer.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/report/Report.h"
#include "platform/report/ReportComponents.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/sql/SqlError.h"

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
  qdl::addCarePeriodFields(filter, layout, edDatum_von, edDatum_bis);
  edAdresse_Id = qdl::addCareAddressField(filter, layout, "edAdresse_Id", QStringLiteral("Betreuer"));
  cbDrucken = new QComboBox(filter);
  cbDrucken->setObjectName(QStringLiteral("cbDrucken"));
  cbDrucken->addItems({QStringLiteral("Alle"), QStringLiteral("nur nicht abgerechnete"),
                       QStringLiteral("nur abgerechnete")});
  layout->addRow(QStringLiteral("Drucken"), cbDrucken);
  cbNurSummen = new QCheckBox(QStringLiteral("Nur Summen drucken"), filter);
  cbNurSummen->setObjectName(QStringLiteral("cbNurSummen"));
  layout->addRow(cbNurSummen);
  laFirma = new QLabel(filter);
  laFirma->setObjectName(QStringLiteral("laFirma"));
  layout->addRow(laFirma);
  SetFilterContent(filter);
  connect(edAdresse_Id, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edAdresse_IdButtonClick(); }); });
  connect(edAdresse_Id, &QLineEdit::editingFinished, this,
          [this] { qdl::guarded([this] { edAdresse_IdExit(); }); });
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
  qdl::setCarePeriodToThisMonth(edDatum_von, edDatum_bis);
  cbDrucken->setCurrentIndex(1);
  const QString company = qdl::careCompanyListName(Adresse->Connection());
  if (!company.isEmpty()) laFirma->setText(company);
}

void TrptDruckHonorarnote_Betreuung::CheckParameters(QString& error) {
  TfmBaseReportStart::CheckParameters(error);
  qdl::checkCarePeriod(edDatum_von, edDatum_bis, error);
}

qdl::CareFeeNoteFilter TrptDruckHonorarnote_Betreuung::Filter() const {
  qdl::CareFeeNoteFilter filter;
  filter.Von = edDatum_von->GetDateValue();
  filter.Bis = edDatum_bis->GetDateValue();
  filter.AdresseID = qdl::careAddressFieldID(edAdresse_Id);
  filter.Drucken = cbDrucken->currentIndex();
  filter.NurSummen = cbNurSummen->isChecked();
  return filter;
}

report::Report* TrptDruckHonorarnote_Betreuung::BuildReport(bool& buildAgain,
                                                            QString& reportFileName) {
  TfmBaseReportStart::BuildReport(buildAgain, reportFileName);
  IDs.clear();
  PrintTable.Clear();
  builtDrucken_ = 0;
  const qdl::CareFeeNoteFilter filter = Filter();
  std::vector<qdl::CareFeeNoteReport> reports;
  try {
    reports = qdl::readCareFeeNoteReports(*Adresse->Connection(), filter);
  } catch (const db::SqlError& error) {
    // A failing statement outputs no report (and marks nothing).
    ErrorText = error.message();
    return nullptr;
  }
  QList<int> workerIDs, taetigkeitIDs;
  for (const qdl::CareFeeNoteReport& report : reports) {
    workerIDs << report.MitarbeiterID;
    taetigkeitIDs << report.TaetigkeitID;
  }
  try {
    adressen_->Prefetch(workerIDs);
    taetigkeiten_->Prefetch(taetigkeitIDs);
  } catch (const db::SqlError& error) {
    ErrorText = error.message();
    return nullptr;
  }
  auto findWorker = [this](int id, qdl::CareFeeNoteWorker& worker) {
    if (!adressen_->FindByID(id)) return false;
    const TAdresse& found = adressen_->GetRecord();
    worker = {found.VKey, found.NAME1, found.VORNAME, found.ORT,
              found.BANKNAME, found.IBAN, found.SWIFT};
    return true;
  };
  auto findActivity = [this](int id, QString& vkey) {
    if (!taetigkeiten_->FindByID(id)) return false;
    vkey = taetigkeiten_->GetRecord().VKey;
    return true;
  };
  PrintTable = qdl::careFeeNoteRows(reports, filter.NurSummen, findWorker, findActivity, &IDs);
  builtDrucken_ = filter.Drucken;
  report_ = report::loadReportLayoutFile(QStringLiteral(":/forms/care/rDruckHonorarnote_Betreuung.json"));
  report_->Get<report::Label>(QStringLiteral("laFirma")).Caption = laFirma->text();
  report_->SetData(&PrintTable);
  return report_.get();
}

void TrptDruckHonorarnote_Betreuung::AfterPrint() {
  TfmBaseReportStart::AfterPrint();
  if (builtDrucken_ != 1) return;
  qdl::askAndMarkCareReports(*Adresse->Connection(), IDs, QStringLiteral("ABRECHNUNG_MA"),
                             QStringLiteral("ABRECHNUNG_MA_DATUM"));
}

void TrptDruckHonorarnote_Betreuung::edAdresse_IdButtonClick() {
  qdl::careAddressLookup(*Adresse, edAdresse_Id);
}

void TrptDruckHonorarnote_Betreuung::edAdresse_IdExit() { qdl::careAddressExit(*Adresse, edAdresse_Id); }
