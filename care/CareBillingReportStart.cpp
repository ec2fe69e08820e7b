#include "care/CareBillingReportStart.h"

#include "addresses/AddressesService.h"
#include "care/CareReportDialogs_p.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/report/Report.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>

namespace qdl {

CareBillingReportStart::CareBillingReportStart(QWidget* parent, const QStringList& columns,
                                               QString reportKey, QString flagColumn,
                                               QString dateColumn)
    : TfmBaseReportStart(parent),
      PrintTable(columns),
      reportKey_(std::move(reportKey)),
      flagColumn_(std::move(flagColumn)),
      dateColumn_(std::move(dateColumn)) {}

CareBillingReportStart::~CareBillingReportStart() = default;

QFormLayout* CareBillingReportStart::StartFilter(const char* objectName) {
  auto* filter = new QWidget;
  if (objectName) filter->setObjectName(QString::fromLatin1(objectName));
  auto* layout = new QFormLayout(filter);
  AddPeriodFields(layout, edDatum_von, edDatum_bis);
  return layout;
}

void CareBillingReportStart::FinishFilter(QFormLayout* layout) {
  addCareBillingChoices(layout, cbDrucken, cbNurSummen);
  laFirma = AddCompanyLabel(layout);
  SetFilterContent(layout->parentWidget());
  Adresse = createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
}

void CareBillingReportStart::InitForm() {
  TfmBaseReportStart::InitForm();
  ReportKey = reportKey_;
  SetPeriodToThisMonth(edDatum_von, edDatum_bis);
  cbDrucken->setCurrentIndex(1);
  ShowCompanyName(Adresse->Connection());
}

void CareBillingReportStart::CheckParameters(QString& error) {
  TfmBaseReportStart::CheckParameters(error);
  CheckPeriod(edDatum_von, edDatum_bis, error);
}

CarePrintChoice CareBillingReportStart::PrintChoice() const {
  CarePrintChoice choice;
  choice.Von = edDatum_von->GetDateValue();
  choice.Bis = edDatum_bis->GetDateValue();
  choice.Drucken = cbDrucken->currentIndex();
  choice.NurSummen = cbNurSummen->isChecked();
  return choice;
}

void CareBillingReportStart::StartBuild() {
  Printed.clear();
  PrintTable.Clear();
  builtDrucken_ = 0;
}

report::Report* CareBillingReportStart::FinishBuild(const QString& layoutFile, int drucken) {
  builtDrucken_ = drucken;
  report_ = LoadLayout(layoutFile);
  report_->SetData(&PrintTable);
  return report_.get();
}

void CareBillingReportStart::AfterPrint() {
  TfmBaseReportStart::AfterPrint();
  if (builtDrucken_ != 1) return;
  askAndMarkCareReports(*Adresse->Connection(), Printed, flagColumn_, dateColumn_);
}

}  // namespace qdl
