#pragma once
// The units list of sports events ("Einheiten Sport"): the units of the events the search list
// hands over, within an optional period, grouped by event with their counts. Opened only by the
// search list's "Drucken Einheiten".

#include "framework/data/uBaseParameters.h"
#include "framework/ui/fBaseReportStart.h"
#include "platform/report/ReportRowSet.h"

#include <memory>

class QLabel;

namespace Ui {
class TrptDruckSport_Einheiten;
}

// The events to print, as a condition on "Sport.id".
class TDruckSport_EinheitenStartParameter : public TBaseParameters {
 public:
  QString Condition;
};

class TrptDruckSport_Einheiten : public TfmBaseReportStart {
  Q_OBJECT

 public:
  explicit TrptDruckSport_Einheiten(QWidget* parent = nullptr);
  ~TrptDruckSport_Einheiten() override;

  void InitForm() override;
  report::Report* BuildReport(bool& buildAgain, QString& reportFileName) override;
  void TitelbandBeforePrint();

  TEnhEdit* edDatum_von;
  TEnhEdit* edDatum_bis;
  QLabel* laFirma;
  report::RowSet PrintTable;

 private:
  std::unique_ptr<Ui::TrptDruckSport_Einheiten> ui;
  std::unique_ptr<report::Report> report_;
};
