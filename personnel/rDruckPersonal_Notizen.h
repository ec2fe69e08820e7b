#pragma once
// The report "Druck Personalnotizen": the notes of the employees the search marked, within a
// period, one employee per page group, each note with date, kind (in the language of the
// employee's address) and text.

#include "framework/data/uBaseParameters.h"
#include "framework/ui/fBaseReportStart.h"
#include "platform/report/ReportRowSet.h"

#include <memory>

class QLabel;

namespace report {
class Report;
}

// Which employees: a where text ("where Personal.id in (...)").
class TDruckPersonal_NotizenStartParameter : public TBaseParameters {
 public:
  QString WhereClause;
};

class TrptDruckPersonal_Notizen : public TfmBaseReportStart {
  Q_OBJECT

 public:
  explicit TrptDruckPersonal_Notizen(QWidget* parent = nullptr);
  ~TrptDruckPersonal_Notizen() override;

  void InitForm() override;
  report::Report* BuildReport(bool& buildAgain, QString& reportFileName) override;

  TEnhEdit* edDatum_von;
  TEnhEdit* edDatum_bis;
  QLabel* laFirma;

  // The rows of the last build.
  report::RowSet PrintTable;

 private:
  std::unique_ptr<report::Report> report_;
};
