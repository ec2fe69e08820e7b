#pragma once
// What the report dialogs over a period share beyond TfmBaseReportStart: the period
// ("edDatum_von", "edDatum_bis"), which rows to print ("cbDrucken": all, only the open ones,
// only the done ones), whether only the sums ("cbNurSummen"), the company label and the report
// of the last build. After a print built over the open rows the dialog marks what it printed
// (MarkPrinted); a build that failed or was stopped marks nothing.

#include "framework/ui/fBaseReportStart.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;

namespace qdl {

class PeriodReportStart : public TfmBaseReportStart {
  Q_OBJECT

 public:
  ~PeriodReportStart() override;

  void AfterPrint() override;

  // Null where the dialog has no such control.
  TEnhEdit* edDatum_von = nullptr;
  TEnhEdit* edDatum_bis = nullptr;
  QComboBox* cbDrucken = nullptr;
  QCheckBox* cbNurSummen = nullptr;
  QLabel* laFirma = nullptr;

  // "cbDrucken": the rows not yet billed, paid or settled.
  static constexpr int kOpenRows = 1;

 protected:
  explicit PeriodReportStart(QWidget* parent);
  // Takes the period and the print choices of a designed panel by their names.
  void TakePeriodControls(QWidget* panel);
  // Nothing to mark until a build completes.
  void StartBuild();
  // Keeps the layout of a completed build; `drucken` is the print choice its rows were read for
  // (all, which marks nothing, where the dialog has no choice).
  report::Report* FinishBuild(std::unique_ptr<report::Report> report, int drucken = 0);
  // The report of the last completed build; null before one.
  report::Report* BuiltReport() const { return report_.get(); }
  // After a print over the open rows: asks whether to mark the printed ones and marks them.
  virtual void MarkPrinted() {}

 private:
  std::unique_ptr<report::Report> report_;
  int builtDrucken_ = 0;
};

}  // namespace qdl
