#include "courses/rDruckKursstatistik.h"

#include "addresses/AddressesService.h"
#include "base/uCommon.h"
#include "base/uMessageDialogs.h"
#include "courses/uKurs.h"
#include "courses/uKursart.h"
#include "courses/uZentrum.h"
#include "framework/data/uPrefetchBuffer.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/report/Report.h"
#include "platform/report/ReportComponents.h"
#include "ui_rDruckKursstatistik.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>

TrptDruckKursstatistik::TrptDruckKursstatistik(QWidget* parent)
    : CourseReportStart(parent), ui(std::make_unique<Ui::TrptDruckKursstatistik>()) {
  setObjectName(QStringLiteral("rptDruckKursstatistik"));
  setWindowTitle(QStringLiteral("Drucken Kursstatistik"));
  auto* panel = new QWidget;
  ui->setupUi(panel);
  UseFilterPanel(panel, ui->loFilter);
  rgListenart = ui->rgListenart;
  ParameterControls = {rgListenart};
  adressen_ = qdl::createBuffer<qdl::PrefetchBuffer<TAdresseBuffer>>(Adresse->Connection());
  kurse_ = qdl::createBuffer<qdl::PrefetchBuffer<TKursBuffer>>(Adresse->Connection());
  zentren_ = qdl::createBuffer<qdl::PrefetchBuffer<TZentrumBuffer>>(Adresse->Connection());
  kursarten_ = qdl::createBuffer<qdl::PrefetchBuffer<TKursartBuffer>>(Adresse->Connection());
  FormCreate();
}

TrptDruckKursstatistik::~TrptDruckKursstatistik() = default;

void TrptDruckKursstatistik::InitForm() {
  CourseReportStart::InitForm();
  ReportKey = QStringLiteral("Kursstatistik");
  SetListenart(0);
  SetPeriodToThisMonth(edDatum_von, edDatum_bis);
  FillCourseTypes(true);
  laFirma->setText(QStringLiteral("Qdl"));
  ShowCompanyName(Adresse->Connection());
}

int TrptDruckKursstatistik::Listenart() const {
  const QList<QRadioButton*> items = rgListenart->findChildren<QRadioButton*>();
  for (int i = 0; i < items.size(); ++i)
    if (items[i]->isChecked()) return i;
  return 0;
}

void TrptDruckKursstatistik::SetListenart(int index) {
  rgListenart->findChildren<QRadioButton*>().at(index)->setChecked(true);
}

QString TrptDruckKursstatistik::FilterText() const {
  QString text;
  const qdl::CourseReportFilter filter = Filter();
  if (filter.Von.isValid()) text += QStringLiteral(" von ") + filter.Von.toString("dd.MM.yyyy");
  if (filter.Bis.isValid()) text += QStringLiteral(" bis ") + filter.Bis.toString("dd.MM.yyyy");
  if (filter.KursID > 0) text += QStringLiteral(" Kurs: ") + edKurs_Id->text();
  if (filter.ZentrumID > 0) text += QStringLiteral(" Zentrum: ") + edZentrum_Id->text();
  const QStringList types = CheckedCourseTypeKeys();
  if (!types.isEmpty()) text += QStringLiteral("  Kursart: ") + types.join(QStringLiteral(", "));
  if (filter.AdresseID > 0) text += QStringLiteral(" Betreuer:") + edAdresse_Id->text();
  return text.trimmed();
}

report::Report* TrptDruckKursstatistik::BuildReport(bool& buildAgain, QString& reportFileName) {
  CourseReportStart::BuildReport(buildAgain, reportFileName);
  buildAgain = false;
  Statistics = {};
  const qdl::CourseReportFilter filter = Filter();
  std::vector<qdl::CourseStatParticipant> participants;
  std::vector<qdl::CourseStatHelperRow> helperRows;
  qdl::CourseStatLookups lookups;
  lookups.Centre = [this](int id, qdl::CourseStatCentre& centre) {
    if (!zentren_->FindByID(id)) return false;
    centre = {zentren_->GetRecord().VKey, zentren_->GetRecord().KOSTEN_PRO_STUNDE};
    return true;
  };
  lookups.Course = [this](int id, qdl::CourseStatCourse& course) {
    if (!kurse_->FindByID(id)) return false;
    const TKurs& found = kurse_->GetRecord();
    course = {found.VKey.toInt(), found.SEMINARORT, found.KURSART_ID, found.PREIS_PRO_EINHEIT};
    return true;
  };
  lookups.CourseType = [this](int id, QString& vkey) {
    if (!kursarten_->FindByID(id)) return false;
    vkey = kursarten_->GetRecord().VKey;
    return true;
  };
  lookups.Helper = [this](int id, qdl::CourseStatHelper& helper) {
    if (!adressen_->FindByID(id)) return false;
    const TAdresse& found = adressen_->GetRecord();
    helper = {found.NAME1, found.NAME2, found.VORNAME, found.BETRAG_PRO_KM};
    return true;
  };
  // A failing statement outputs no report, nor does a reading the operator stopped.
  if (!ReadForReportStoppable(
          *Adresse->Connection(), QStringLiteral("Druck wird vorbereitet. Bitte um Geduld..."),
          [&](db::Connection& reading, const std::stop_token& stop) {
            participants = qdl::readCourseStatParticipants(reading, filter, stop);
            if (qdl::stopRequested(stop)) return;
            helperRows = qdl::readCourseStatHelperRows(reading, filter, stop);
            if (qdl::stopRequested(stop)) return;
            QList<int> zentren, kurse, adressen;
            for (const qdl::CourseStatHelperRow& row : helperRows) {
              zentren << row.ZentrumID;
              kurse << row.KursID;
              adressen << row.AdresseID;
            }
            zentren_->Prefetch(zentren);
            kurse_->Prefetch(kurse);
            adressen_->Prefetch(adressen);
            Statistics = qdl::courseStatistics(participants, helperRows, lookups);
          })) {
    Statistics = {};
    return nullptr;
  }
  const int kind = Listenart();
  static const char* const layouts[] = {"rDruckKursstatistik", "rDruckKursstatistik_Kurs",
                                        "rDruckKursstatistik_Zentrum"};
  static const char* const names[] = {"Kursstatistik", "Kursstatistik_Kurs",
                                      "Kursstatistik_Zentrum"};
  reportFileName = QString::fromLatin1(names[kind]);
  report_ = LoadLayout(QStringLiteral(":/forms/courses/%1.json").arg(QString::fromLatin1(layouts[kind])));
  report_->Get<report::Label>(QStringLiteral("laFilter")).Caption = FilterText();
  if (kind == 0) {
    report_->SetData(&Statistics.Daten);
    report_->Get<report::SubReport>(QStringLiteral("srSummeKurs")).ChildReport().SetData(
        &Statistics.Kurs);
  } else if (kind == 1) {
    report_->SetData(&Statistics.Kurs);
  } else {
    report_->SetData(&Statistics.Zentrum);
    int minutes = 0;
    for (int row = 0; row < Statistics.Zentrum.RowCount(); ++row)
      minutes += Statistics.Zentrum.Value(row, "MIN").toInt();
    report_->Get<report::Label>(QStringLiteral("laSummeStunden")).Caption =
        MinutesToTimeText(minutes, false);
  }
  if (kind < 2)
    report_->Get<report::SubReport>(QStringLiteral("srSummeZentrum")).ChildReport().SetData(
        &Statistics.Zentrum);
  return report_.get();
}
