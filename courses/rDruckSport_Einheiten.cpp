#include "courses/rDruckSport_Einheiten.h"

#include "courses/SportReports.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/report/Report.h"
#include "ui_rDruckSport_Einheiten.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>

TrptDruckSport_Einheiten::TrptDruckSport_Einheiten(QWidget* parent)
    : TfmBaseReportStart(parent), ui(std::make_unique<Ui::TrptDruckSport_Einheiten>()) {
  setObjectName(QStringLiteral("rptDruckSport_Einheiten"));
  setWindowTitle(QStringLiteral("Druck Einheiten Sport"));
  auto* filter = new QWidget;
  ui->setupUi(filter);
  edDatum_von = ui->edDatum_von;
  edDatum_bis = ui->edDatum_bis;
  laFirma = AddCompanyLabel(ui->loFilter);
  SetFilterContent(filter);
  FormCreate();
}

TrptDruckSport_Einheiten::~TrptDruckSport_Einheiten() = default;

void TrptDruckSport_Einheiten::InitForm() {
  TfmBaseReportStart::InitForm();
  ReportKey = QStringLiteral("Sporteinheiten");
  edDatum_von->SetDateValue(QDate());
  edDatum_bis->SetDateValue(QDate());
  ShowCompanyName(BaseConfig.Connection);
}

report::Report* TrptDruckSport_Einheiten::BuildReport(bool& buildAgain, QString& reportFileName) {
  TfmBaseReportStart::BuildReport(buildAgain, reportFileName);
  PrintTable = report::RowSet();
  const auto* start = dynamic_cast<const TDruckSport_EinheitenStartParameter*>(Parameters);
  const QString condition = start ? start->Condition : QString();
  std::vector<qdl::SportUnit> units;
  // A failing statement prints nothing; the error is shown. "Abbrechen" prints nothing either.
  if (!ReadForReportStoppable(
          *BaseConfig.Connection, QStringLiteral("Druck wird vorbereitet. Bitte um Geduld..."),
          [&](db::Connection& reading, const std::stop_token& stop) {
            units = qdl::readSportUnits(reading, condition, edDatum_von->GetDateValue(),
                                        edDatum_bis->GetDateValue(), stop);
          }))
    return nullptr;
  PrintTable = qdl::sportUnitsRows(std::move(units));
  report_ = LoadLayout(QStringLiteral(":/forms/courses/rDruckSport_Einheiten.json"));
  report_->Get<report::Label>(QStringLiteral("laTitel")).Caption =
      QStringLiteral("Einheiten Sport");
  report_->Get<report::Band>(QStringLiteral("Titelband")).BeforePrint = [this](report::Band&) {
    TitelbandBeforePrint();
  };
  report_->SetData(&PrintTable);
  return report_.get();
}

void TrptDruckSport_Einheiten::TitelbandBeforePrint() {
  if (!report_) return;
  report_->Get<report::Label>(QStringLiteral("Titel2")).Caption =
      qdl::sportReportSubtitle(edDatum_von->GetDateValue(), edDatum_bis->GetDateValue(), QString());
}
