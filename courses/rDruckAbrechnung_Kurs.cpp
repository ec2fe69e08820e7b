#include "courses/rDruckAbrechnung_Kurs.h"

#include "addresses/AddressesService.h"
#include "base/uClock.h"
#include "base/uCommon.h"
#include "base/uProgress.h"
#include "courses/uKursart.h"
#include "framework/data/MarkPrintedRows.h"
#include "framework/data/uPrefetchBuffer.h"
#include "platform/report/Report.h"
#include "platform/report/ReportComponents.h"
#include "ui_rDruckAbrechnung_Kurs.h"

#include <QtWidgets/QComboBox>

namespace {

// A group sum of minutes as "hh:mm"; a text that is no number, and a group without time (the
// insurance premium), print empty.
void minutesAsTime(report::Calc&, QString& text) {
  bool number = false;
  const int minutes = text.toInt(&number);
  text = number && minutes != 0 ? MinutesToTimeText(minutes, false) : QString();
}

}  // namespace

TrptDruckAbrechnung_Kurs::TrptDruckAbrechnung_Kurs(QWidget* parent)
    : CourseReportStart(parent),
      Betreuer(qdl::courseBillingHelperColumns()),
      ui(std::make_unique<Ui::TrptDruckAbrechnung_Kurs>()) {
  setObjectName(QStringLiteral("rptDruckAbrechnung_Kurs"));
  setWindowTitle(QStringLiteral("Druck Abrechnung Kurs (Teilnehmer)"));
  auto* panel = new QWidget;
  ui->setupUi(panel);
  UsePrintFilterPanel(panel, ui->loFilter);
  // The bill's period is kept with its other choices, so that the next start offers it again.
  ParameterControls << edDatum_von << edDatum_bis;
  FormCreate();
}

TrptDruckAbrechnung_Kurs::~TrptDruckAbrechnung_Kurs() = default;

void TrptDruckAbrechnung_Kurs::InitForm() {
  CourseReportStart::InitForm();
  ReportKey = QStringLiteral("Abrechnung Kursbesuche");
  StartPrintChoice();
  year_ = CompanyYear();
}

report::Report* TrptDruckAbrechnung_Kurs::BuildReport(bool& buildAgain, QString& reportFileName) {
  CourseReportStart::BuildReport(buildAgain, reportFileName);
  Print = {};
  Betreuer.Clear();
  StartBuild();
  const qdl::CourseReportFilter filter = Filter();
  std::vector<qdl::CourseBillingAttendance> attendances;
  // Nothing is marked before the report has been output, so stopping here leaves nothing undone.
  qdl::ProgressScope progress(QStringLiteral("Druck vorbereiten"), true);
  // A failing statement outputs no report (and marks nothing). The progress counts once the
  // rows are read; meanwhile it takes "Abbrechen".
  if (!ReadRowsAhead(progress, attendances,
                     [&](db::Connection& reading, const std::stop_token& stop) {
                       return qdl::readCourseBillingAttendances(reading, filter, stop);
                     }))
    return nullptr;
  // Once stopped, the lookups find nothing more: the rest is skipped, and the bill dropped.
  auto findParticipant = [this, &progress](int id, qdl::CourseBillingParticipant& participant) {
    if (!progress.Poll() || !adressen_->FindByID(id)) return false;
    const TAdresse& found = adressen_->GetRecord();
    static_cast<qdl::AddressLines&>(participant) = qdl::addressLines(found);
    participant.Piva = found.PIVA;
    participant.Cofi = found.COFI;
    participant.VersicherungVerrechnet = found.VERSICHERUNG_VERRECHNET != 0;
    participant.Versicherungspraemie = found.VERSICHERUNGSPRAEMIE;
    return true;
  };
  auto findType = [this](int id, qdl::CourseBillingType& type) {
    if (!kursarten_->FindByID(id)) return false;
    const TKursart& found = kursarten_->GetRecord();
    type = {found.VKey, found.STUNDENFAKTOR, found.IS_SET_VERSICH_VERR, found.ABRECHNUNGSART};
    return true;
  };
  if (!ComputeFromRows(progress, [&] {
        Print = qdl::courseBillingRows(attendances, filter, year_, findParticipant, findType);
        Betreuer = qdl::readCourseBillingHelpers(*Adresse->Connection(), Print.CourseIDs);
      })) {
    Print = {};
    return nullptr;
  }
  std::unique_ptr<report::Report> report =
      LoadLayout(QStringLiteral(":/forms/courses/rDruckAbrechnung_Kurs.json"));
  report->SetData(&Print.Rows);
  report->Get<report::SubReport>(QStringLiteral("srBetreuer")).ChildReport().SetData(&Betreuer);
  report->Get<report::Label>(QStringLiteral("Titel2")).Caption = qdl::courseReportSubtitle(filter);
  report->Get<report::Calc>(QStringLiteral("ppDBCalc1")).OnGetText = &minutesAsTime;
  return FinishBuild(std::move(report), filter.Drucken);
}

void TrptDruckAbrechnung_Kurs::MarkPrinted() {
  if (Print.Rows.RowCount() == 0) return;
  qdl::askAndMarkPrinted(
      QStringLiteral("Sollen die Anwesenheiten als abgerechnet gesetzt werden?"), [this] {
        const qdl::CourseBillingMarks marks =
            qdl::markCourseBilling(*Adresse->Connection(), Print.Printed,
                                   Print.InsuranceAddressIDs, qdl::currentDateTime().date());
        // An error rolled both back: show it rather than the shortfall it caused in the other.
        return marks.Insurance.Result != TBaseResult::bcOK || marks.Attendances.Complete()
                   ? marks.Insurance
                   : marks.Attendances;
      });
}
