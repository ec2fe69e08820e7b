#pragma once
// The fee note of the escort service: one line per escort person with the time and amount of
// the positions of a period, and after a confirmed print over "erfasst" the printed positions
// become "Honorarnote ausgestellt".

#include "care/EscortFeeNote.h"
#include "framework/ui/fBaseReportStart.h"

#include <memory>

class QComboBox;
class QLabel;
class TAdresse;

namespace report {
class Report;
}

class TrptDruckHonorarnote_Begleitdienst : public TfmBaseReportStart {
  Q_OBJECT

 public:
  explicit TrptDruckHonorarnote_Begleitdienst(QWidget* parent = nullptr);
  ~TrptDruckHonorarnote_Begleitdienst() override;

  void InitForm() override;
  void CheckParameters(QString& error) override;
  report::Report* BuildReport(bool& buildAgain, QString& reportFileName) override;
  void AfterPrint() override;

  void edAdresse_IdButtonClick();
  void edAdresse_IdExit();
  // The filter as the controls hold it.
  qdl::EscortFeeNoteFilter Filter() const;

  TEnhEdit* edDatum_von;
  TEnhEdit* edDatum_bis;
  TEnhEdit* edAdresse_Id;
  QComboBox* cbStatus;
  QLabel* laFirma;

  // The print table of the last build.
  report::RowSet PrintTable;
  std::unique_ptr<TAdresse> Adresse;

 private:
  std::unique_ptr<report::Report> report_;
  // The period the print table was built for.
  QDate builtVon_;
  QDate builtBis_;
  int builtStatus_ = 0;
};
