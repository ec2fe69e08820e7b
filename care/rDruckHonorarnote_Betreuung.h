#pragma once
// The fee note of the mobile care service: every service report of a period priced per worker
// with the worker's bank data, kilometres and expenses; after a print of the reports not yet
// settled, the printed ones can be marked as settled for the worker.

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
template <class Buffer>
class CarePrefetchBuffer;
}

namespace qdl {
struct CareFeeNoteFilter;
}

class TrptDruckHonorarnote_Betreuung : public TfmBaseReportStart {
  Q_OBJECT

 public:
  explicit TrptDruckHonorarnote_Betreuung(QWidget* parent = nullptr);
  ~TrptDruckHonorarnote_Betreuung() override;

  void InitForm() override;
  void CheckParameters(QString& error) override;
  report::Report* BuildReport(bool& buildAgain, QString& reportFileName) override;
  void AfterPrint() override;

  void edAdresse_IdButtonClick();
  void edAdresse_IdExit();
  qdl::CareFeeNoteFilter Filter() const;

  TEnhEdit* edDatum_von;
  TEnhEdit* edDatum_bis;
  TEnhEdit* edAdresse_Id;
  QComboBox* cbDrucken;
  QCheckBox* cbNurSummen;
  QLabel* laFirma;

  // The print table and the service reports of the last build.
  report::RowSet PrintTable;
  QList<qdl::PrintedRow> Printed;
  std::unique_ptr<TAdresse> Adresse;

 private:
  std::unique_ptr<qdl::CarePrefetchBuffer<TAdresseBuffer>> adressen_;
  std::unique_ptr<qdl::CarePrefetchBuffer<TTaetigkeitBuffer>> taetigkeiten_;
  std::unique_ptr<report::Report> report_;
  int builtDrucken_ = 0;
};
