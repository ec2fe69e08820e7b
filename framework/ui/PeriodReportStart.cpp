/*
 * Keeps the last completed report of a period dialog together with the print choice it was built
 * for. StartBuild must open each build and FinishBuild end it, as AfterPrint decides by that
 * choice whether to call MarkPrinted.
 */
#include "framework/ui/PeriodReportStart.h"

#include "framework/ui/uEnhEdit.h"
#include "platform/report/Report.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>

namespace qdl {

PeriodReportStart::PeriodReportStart(QWidget* parent) : TfmBaseReportStart(parent) {}

PeriodReportStart::~PeriodReportStart() = default;

void PeriodReportStart::TakePeriodControls(QWidget* panel) {
  edDatum_von = panel->findChild<TEnhEdit*>(QStringLiteral("edDatum_von"));
  edDatum_bis = panel->findChild<TEnhEdit*>(QStringLiteral("edDatum_bis"));
  cbDrucken = panel->findChild<QComboBox*>(QStringLiteral("cbDrucken"));
  cbNurSummen = panel->findChild<QCheckBox*>(QStringLiteral("cbNurSummen"));
}

// 0 differs from kOpenRows, so a build that never reaches FinishBuild marks nothing.
void PeriodReportStart::StartBuild() { builtDrucken_ = 0; }

report::Report* PeriodReportStart::FinishBuild(std::unique_ptr<report::Report> report,
                                               int drucken) {
  builtDrucken_ = drucken;
  // Destroys the previous report; pointers to it end here.
  report_ = std::move(report);
  return report_.get();
}

void PeriodReportStart::AfterPrint() {
  TfmBaseReportStart::AfterPrint();
  if (builtDrucken_ == kOpenRows) MarkPrinted();
}

}  // namespace qdl
