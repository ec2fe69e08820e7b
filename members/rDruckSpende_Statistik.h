#pragma once
// The donation statistics: the donations of a period (and campaign), one line each or summed by
// donor, by donor and year, by year or by campaign, printed under the company's list name.

#include "framework/ui/fBaseReportStart.h"
#include "platform/report/ReportRowSet.h"

#include <memory>

class QComboBox;
class QLabel;

class TrptDruckSpende_Statistik : public TfmBaseReportStart {
  Q_OBJECT

 public:
  explicit TrptDruckSpende_Statistik(QWidget* parent = nullptr);
  ~TrptDruckSpende_Statistik() override;

  // The built-in layout.
  static QString LayoutFile() {
    return QStringLiteral(":/forms/members/rDruckSpende_Statistik.json");
  }

  void InitForm() override;
  report::Report* BuildReport(bool& buildAgain, QString& reportFileName) override;
  // Before the header band of each page: the subtitle.
  void TitelbandBeforePrint();

  QLabel* laZeitraum;
  TEnhEdit* edDatum_von;
  TEnhEdit* edDatum_bis;
  QLabel* laArt;
  QComboBox* cbArt;
  QLabel* laAktion;
  TEnhEdit* edAktion;

  // The company's list name for the report's company label (empty without a company).
  QString FirmaListName;

  std::unique_ptr<report::Report> ppReport;
  // The printed lines.
  report::RowSet cdsDruck;
};
