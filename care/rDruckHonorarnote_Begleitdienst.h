#pragma once
// The fee note of the escort service: one line per escort person with the time and amount of
// the positions of a period, and after a confirmed print over "erfasst" the printed positions
// become "Honorarnote ausgestellt".

#include "care/EscortFeeNote.h"
#include "framework/ui/PeriodReportStart.h"

#include <memory>

class QComboBox;
class TAdresse;

class TrptDruckHonorarnote_Begleitdienst : public qdl::PeriodReportStart {
  Q_OBJECT

 public:
  explicit TrptDruckHonorarnote_Begleitdienst(QWidget* parent = nullptr);
  ~TrptDruckHonorarnote_Begleitdienst() override;

  void InitForm() override;
  void CheckParameters(QString& error) override;
  report::Report* BuildReport(bool& buildAgain, QString& reportFileName) override;

  void edAdresse_IdButtonClick();
  void edAdresse_IdExit();
  // The filter as the controls hold it.
  qdl::EscortFeeNoteFilter Filter() const;

  TEnhEdit* edAdresse_Id;
  // "erfasst" (1) is the open rows: a print over them may mark them issued.
  QComboBox* cbStatus;

  // The print table of the last build.
  report::RowSet PrintTable;
  std::unique_ptr<TAdresse> Adresse;

 private:
  void MarkPrinted() override;

  // The period the print table was built for.
  QDate builtVon_;
  QDate builtBis_;
};
