#pragma once
// The billing sheet of the mobile care service: the chargeable service reports of a period priced
// with their care case's rates, one page per invoice address with its clients below it; after a
// print of the reports not yet billed, the printed ones can be marked as billed.

#include "framework/data/uMarkRows.h"
#include "framework/ui/fBaseReportStart.h"
#include "platform/report/ReportRowSet.h"

#include <QtCore/QList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class TAdresse;
class TAdresseBuffer;
class TTaetigkeitBuffer;

namespace qdl {
struct CareBillingFilter;
}

class TrptDruckAbrechnung_Betreuung : public TfmBaseReportStart {
  Q_OBJECT

 public:
  explicit TrptDruckAbrechnung_Betreuung(QWidget* parent = nullptr);
  ~TrptDruckAbrechnung_Betreuung() override;

  void InitForm() override;
  void CheckParameters(QString& error) override;
  report::Report* BuildReport(bool& buildAgain, QString& reportFileName) override;
  void AfterPrint() override;

  // Shared by both address fields.
  void edAdresse_IdButtonClick(TEnhEdit* edit);
  void edAdresse_IdExit(TEnhEdit* edit);
  qdl::CareBillingFilter Filter() const;

  TEnhEdit* edDatum_von;
  TEnhEdit* edDatum_bis;
  TEnhEdit* edAdresse_Id_Rechnung;
  TEnhEdit* edAdresse_id_Betreuter;
  QComboBox* cbDrucken;
  QCheckBox* cbNurSummen;
  QLabel* laFirma;

  report::RowSet PrintTable;
  QList<qdl::PrintedRow> Printed;
  std::unique_ptr<TAdresse> Adresse;

 private:
  std::unique_ptr<TAdresseBuffer> adressen_;
  std::unique_ptr<TTaetigkeitBuffer> taetigkeiten_;
  std::unique_ptr<report::Report> report_;
  int builtDrucken_ = 0;
};
