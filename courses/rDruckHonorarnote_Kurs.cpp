#include "courses/rDruckHonorarnote_Kurs.h"

#include "addresses/AddressesService.h"
#include "base/uClock.h"
#include "base/uCommon.h"
#include "base/uProgress.h"
#include "courses/uKursart.h"
#include "framework/data/MarkPrintedRows.h"
#include "framework/data/uPrefetchBuffer.h"
#include "platform/report/Report.h"
#include "platform/report/ReportComponents.h"
#include "ui_rDruckHonorarnote_Kurs.h"

#include <QtWidgets/QComboBox>

namespace {

void minutesAsTime(report::Calc&, QString& text) {
  bool number = false;
  const int minutes = text.toInt(&number);
  text = number ? MinutesToTimeText(minutes, false) : QString();
}

}  // namespace

TrptDruckHonorarnote_Kurs::TrptDruckHonorarnote_Kurs(QWidget* parent)
    : CourseReportStart(parent), ui(std::make_unique<Ui::TrptDruckHonorarnote_Kurs>()) {
  setObjectName(QStringLiteral("rptDruckHonorarnote_Kurs"));
  setWindowTitle(QStringLiteral("Druck Honorarnote Kurs"));
  auto* panel = new QWidget;
  ui->setupUi(panel);
  UsePrintFilterPanel(panel, ui->loFilter);
  FormCreate();
}

TrptDruckHonorarnote_Kurs::~TrptDruckHonorarnote_Kurs() = default;

void TrptDruckHonorarnote_Kurs::InitForm() {
  CourseReportStart::InitForm();
  ReportKey = QStringLiteral("Honorarnote Kurse");
  SetPeriodToThisMonth(edDatum_von, edDatum_bis);
  StartPrintChoice();
}

void TrptDruckHonorarnote_Kurs::CheckParameters(QString& error) {
  CourseReportStart::CheckParameters(error);
  CheckPeriod(edDatum_von, edDatum_bis, error);
}

report::Report* TrptDruckHonorarnote_Kurs::BuildReport(bool& buildAgain, QString& reportFileName) {
  CourseReportStart::BuildReport(buildAgain, reportFileName);
  Print = {};
  StartBuild();
  const qdl::CourseReportFilter filter = Filter();
  std::vector<qdl::CourseFeeNoteRow> meetings;
  // Nothing is marked before the report has been output, so stopping here leaves nothing undone.
  qdl::ProgressScope progress(QStringLiteral("Druck wird vorbereitet. Bitte um Geduld..."), true);
  // A failing statement outputs no report (and marks nothing). The progress counts once the
  // rows are read; meanwhile it takes "Abbrechen".
  if (!ReadRowsAhead(progress, meetings, [&](db::Connection& reading, const std::stop_token& stop) {
        return qdl::foldCourseMeetings(qdl::readCourseFeeNoteRows(reading, filter, stop));
      }))
    return nullptr;
  // Once stopped, the lookups find nothing more: the rest is skipped, and the note dropped.
  auto findHelper = [this, &progress](int id, qdl::CourseFeeNoteHelper& helper) {
    if (!progress.Poll() || !adressen_->FindByID(id)) return false;
    const TAdresse& found = adressen_->GetRecord();
    helper = qdl::payeeLines(found);
    return true;
  };
  auto findType = [this](int id, QString& vkey) {
    if (!kursarten_->FindByID(id)) return false;
    vkey = kursarten_->GetRecord().VKey;
    return true;
  };
  if (!ComputeFromRows(progress, [&] {
        Print = qdl::courseFeeNoteRows(meetings, filter, findHelper, findType);
      })) {
    Print = {};
    return nullptr;
  }
  std::unique_ptr<report::Report> report =
      LoadLayout(QStringLiteral(":/forms/courses/rDruckHonorarnote_Kurs.json"));
  report->SetData(&Print.Rows);
  report->Get<report::SubReport>(QStringLiteral("srKilometer"))
      .ChildReport()
      .SetData(&Print.Kilometer);
  report->Get<report::Label>(QStringLiteral("Titel2")).Caption = qdl::courseReportSubtitle(filter);
  for (const char* sum : {"ppDBCalc1", "ppDBCalc2"})
    report->Get<report::Calc>(QString::fromLatin1(sum)).OnGetText = &minutesAsTime;
  return FinishBuild(std::move(report), filter.Drucken);
}

void TrptDruckHonorarnote_Kurs::MarkPrinted() {
  if (Print.Printed.isEmpty()) return;
  qdl::askAndMarkPrinted(
      QStringLiteral("Sollen die Anwesenheiten als abgerechnet gesetzt werden?"), [this] {
        return qdl::markCourseFeeNotePaid(*Adresse->Connection(), Print.Printed,
                                          qdl::currentDateTime().date());
      });
}
