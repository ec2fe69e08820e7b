#pragma once
// What the fee note and the participation report of sports events share: the period, a person
// and an event with their lookups, which rows to print ("Drucken"), the subtitle, and after a
// print of the open rows the question whether to mark the printed ones.

#include "courses/SportReports.h"
#include "framework/ui/PeriodReportStart.h"
#include "platform/report/ReportRowSet.h"

#include <QtCore/QList>

#include <memory>

class QFormLayout;
class TAdresse;
class TAdresseBuffer;
class TSport;

namespace qdl {

class SportReportDialog : public PeriodReportStart {
  Q_OBJECT

 public:
  ~SportReportDialog() override;

  void InitForm() override;
  void CheckParameters(QString& error) override;
  report::Report* BuildReport(bool& buildAgain, QString& reportFileName) override;

  SportReportFilter Filter() const;
  void TitelbandBeforePrint();
  void edAdresse_IdButtonClick();
  void edAdresse_IdExit();
  void edSport_IdButtonClick();
  void edSport_IdExit();

  TEnhEdit* edAdresse_Id = nullptr;
  TEnhEdit* edSport_Id = nullptr;

  // The print table and the rows printed by the last build.
  report::RowSet PrintTable;
  QList<PrintedRow> Printed;
  std::unique_ptr<TAdresse> Adresse;
  std::unique_ptr<TSport> Sport;

 protected:
  struct Texts {
    const char* ObjectName;
    const char* Caption;
    const char* ReportKey;
    const char* Title;
    // The subtitle's selection by "Drucken": open, done, all.
    const char* SelectOpen;
    const char* SelectDone;
    const char* SelectAll;
    const char* Question;  // asked before marking
    const char* Layout;
    // The rows read and their print table; a failing statement raises db::SqlError. `stop` is
    // asked at each row read; once it is requested the table is not used.
    report::RowSet (*Gather)(db::Connection& connection, const SportReportFilter& filter,
                             const FindSportPerson& find, QList<PrintedRow>& printed,
                             std::stop_token stop);
    MarkRowsResult (*Mark)(db::Connection& connection, const QList<PrintedRow>& printed,
                           const QDate& today);
  };
  SportReportDialog(const Texts& texts, QWidget* parent);
  // Takes the fields from the report's form (its filter panel "loFilter") and shows it.
  template <class Form>
  void UseFilterForm() {
    Form form;
    auto* panel = new QWidget;
    form.setupUi(panel);
    UseFilterPanel(panel, form.loFilter);
    FormCreate();
  }
  void MarkPrinted() override;

 private:
  void UseFilterPanel(QWidget* panel, QFormLayout* layout);

  Texts texts_;
  std::unique_ptr<TAdresseBuffer> adressen_;
};

}  // namespace qdl
