/*
 * Gives the care billing reports their common start dialog and the data access behind it. A
 * derived report calls StartFilter, may add rows of its own to the layout, and closes with
 * FinishFilter, which creates the records that InitForm, FindActivityKey and MarkPrinted rely on.
 * StartBuild empties the results of the last run, and FinishBuild attaches the print table to the
 * report.
 */
#include "care/CareBillingReportStart.h"

#include "addresses/AddressesService.h"
#include "care/CareReportDialogs_p.h"
#include "care/uTaetigkeit.h"
#include "framework/data/uPrefetchBuffer.h"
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
    : PeriodReportStart(parent),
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

// Expects the layout from StartFilter, whose parent widget becomes the filter content. Adresse is
// created before the buffers because they use its connection.
void CareBillingReportStart::FinishFilter(QFormLayout* layout) {
  addCareBillingChoices(layout, cbDrucken, cbNurSummen);
  laFirma = AddCompanyLabel(layout);
  SetFilterContent(layout->parentWidget());
  Adresse = createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  adressen_ = createBuffer<PrefetchBuffer<TAdresseBuffer>>(Adresse->Connection());
  taetigkeiten_ = createBuffer<PrefetchBuffer<TTaetigkeitBuffer>>(Adresse->Connection());
}

// vkey is left as it was when the activity is not found.
bool CareBillingReportStart::FindActivityKey(int id, QString& vkey) const {
  if (!taetigkeiten_->FindByID(id)) return false;
  vkey = taetigkeiten_->GetRecord().VKey;
  return true;
}

void CareBillingReportStart::InitForm() {
  PeriodReportStart::InitForm();
  ReportKey = reportKey_;
  SetPeriodToThisMonth(edDatum_von, edDatum_bis);
  cbDrucken->setCurrentIndex(1);
  ShowCompanyName(Adresse->Connection());
}

void CareBillingReportStart::CheckParameters(QString& error) {
  PeriodReportStart::CheckParameters(error);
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
  // Without this, a second build would start with the rows of the first, and MarkPrinted would
  // offer its reports again.
  Printed.clear();
  PrintTable.Clear();
  PeriodReportStart::StartBuild();
}

report::Report* CareBillingReportStart::FinishBuild(const QString& layoutFile, int drucken) {
  report::Report* report = PeriodReportStart::FinishBuild(LoadLayout(layoutFile), drucken);
  // Passes the address of the member table, so the rows belong to this dialog and not to the
  // report.
  report->SetData(&PrintTable);
  return report;
}

void CareBillingReportStart::MarkPrinted() {
  askAndMarkCareReports(*Adresse->Connection(), Printed, flagColumn_, dateColumn_);
}

}  // namespace qdl
