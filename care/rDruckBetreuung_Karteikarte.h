#pragma once
// The index card of the mobile care service: one card per client with address, telephone, case
// number, reason for care and additional information, and every planned activity valid in a
// period with its worker, its recurrence in words, time of day and validity.

#include "framework/ui/PeriodReportStart.h"
#include "platform/report/ReportRowSet.h"

#include <memory>

class TAdresse;

namespace qdl {
struct CareIndexCardFilter;
}

class TrptDruckBetreuung_Karteikarte : public qdl::PeriodReportStart {
  Q_OBJECT

 public:
  explicit TrptDruckBetreuung_Karteikarte(QWidget* parent = nullptr);
  ~TrptDruckBetreuung_Karteikarte() override;

  void InitForm() override;
  void CheckParameters(QString& error) override;
  report::Report* BuildReport(bool& buildAgain, QString& reportFileName) override;

  // Shared by both address fields; the button takes the typed text as the list's preset.
  void edAdresse_IdButtonClick(TEnhEdit* edit);
  void edAdresse_IdExit(TEnhEdit* edit);
  qdl::CareIndexCardFilter Filter() const;
  // The lookup's preset for the typed text: "vkey" like the text.
  QString LookupPreset(const QString& text) const;

  TEnhEdit* edAdresse_Id_Betreuter;
  TEnhEdit* edAdresse_id_Mitarbeiter;

  report::RowSet PrintTable;
  std::unique_ptr<TAdresse> Adresse;
};
