/*
 * Prints donation statistics for a period, an optional campaign and a chosen kind of list.
 * InitForm presets the current month and reads the company name, which BuildReport later puts on
 * the report, so it has to run first. BuildReport reads the matching donations, condenses them by
 * kind into rows and binds these to a freshly loaded layout. The subtitle is filled in only while
 * printing, by a handler on the title band.
 */
#include "members/rDruckSpende_Statistik.h"

#include "base/uClock.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uColumns.h"
#include "framework/ui/uEnhEdit.h"
#include "members/DonationStatistics.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayoutFile.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

namespace druckspendestatistik {

// The list name of the first company, read through the shell's class by its name.
QString companyListName() {
  // Going through the registry spares this file the company class's header. An unregistered class,
  // a missing connection or an empty table all give an empty name.
  const qdl::RecordClass* found =
      qdl::RecordClassRegistry::Instance().Find(QStringLiteral("TFirma"));
  if (!found || !BaseConfig.Connection) return {};
  std::unique_ptr<TBaseVKey> company = found->create(BaseConfig.Connection);
  // Without a condition, the order decides: the company with the lowest ID is taken.
  if (!company->FindFirst({}, QStringLiteral("order by ID"))) return {};
  return qdl::columnValue(*company, QStringLiteral("LISTENBEZ")).toString();
}

}  // namespace druckspendestatistik

TrptDruckSpende_Statistik::TrptDruckSpende_Statistik(QWidget* parent) : TfmBaseReportStart(parent) {
  // The report key under which the parameters are remembered.
  setObjectName(QStringLiteral("rptDruckSpende_Statistik"));
  setWindowTitle(QStringLiteral("Druck Spendenstatistik"));
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("paFilter"));
  auto* layout = new QGridLayout(content);
  // Labels and edits get content as their parent, so Qt deletes them with it and the raw pointers
  // in the form own nothing.
  auto label = [content](const char* name, const char* caption) {
    auto* created = new QLabel(QString::fromUtf8(caption), content);
    created->setObjectName(QString::fromLatin1(name));
    return created;
  };
  auto edit = [content](const char* name, CheckEdit::tCheckMode mode) {
    auto* created = new TEnhEdit(content);
    created->setObjectName(QString::fromLatin1(name));
    created->SetCheckMode(mode);
    // Only date fields show the button; the campaign field stays a plain edit.
    if (mode == CheckEdit::cDate) created->SetButtonVisible(true);
    return created;
  };
  laZeitraum = label("laZeitraum", "Zeitraum (von - bis)");
  edDatum_von = edit("edDatum_von", CheckEdit::cDate);
  edDatum_bis = edit("edDatum_bis", CheckEdit::cDate);
  laArt = label("laArt", "Art der Liste");
  cbArt = new QComboBox(content);
  cbArt->setObjectName(QStringLiteral("cbArt"));
  // The entry's position is the number of its kind: BuildReport and the subtitle turn currentIndex
  // back with donationListKindOf. Entries must therefore stay complete and in this order.
  for (int kind = 0; kind <= 4; ++kind)
    cbArt->addItem(qdl::donationListKindText(qdl::donationListKindOf(kind)));
  laAktion = label("laAktion", "Aktion");
  edAktion = edit("edAktion", CheckEdit::cNone);
  layout->addWidget(laZeitraum, 0, 0);
  layout->addWidget(edDatum_von, 0, 1);
  layout->addWidget(edDatum_bis, 0, 2);
  layout->addWidget(laArt, 1, 0);
  layout->addWidget(cbArt, 1, 1, 1, 2);
  layout->addWidget(laAktion, 2, 0);
  layout->addWidget(edAktion, 2, 1, 1, 2);
  SetFilterContent(content);
  ParameterControls = {edDatum_von, edDatum_bis, cbArt, edAktion};
  FormCreate();
}

TrptDruckSpende_Statistik::~TrptDruckSpende_Statistik() = default;

void TrptDruckSpende_Statistik::InitForm() {
  TfmBaseReportStart::InitForm();
  const QDate today = qdl::currentDateTime().date();
  // The period runs from the first to the last day of the current month; in February 2024 that is
  // the 1st to the 29th.
  edDatum_von->SetDateValue(QDate(today.year(), today.month(), 1));
  edDatum_bis->SetDateValue(QDate(today.year(), today.month(), today.daysInMonth()));
  FirmaListName = druckspendestatistik::companyListName();
}

report::Report* TrptDruckSpende_Statistik::BuildReport(bool& buildAgain, QString& reportFileName) {
  TfmBaseReportStart::BuildReport(buildAgain, reportFileName);
  db::Connection* connection = BaseConfig.Connection;
  const qdl::DonationListKind kind = qdl::donationListKindOf(cbArt->currentIndex());
  std::vector<qdl::DonationStatisticsRow> rows;
  // Without a connection the rows stay empty and the report is still built.
  if (connection) {
    const qdl::DonationSet donations = qdl::readDonations(
        *connection,
        qdl::donationStatisticsCondition(edDatum_von->GetDateValue(), edDatum_bis->GetDateValue(),
                                         edAktion->text()));
    rows = qdl::buildDonationStatistics(donations, kind);
  }
  qdl::fillDonationStatistics(cdsDruck, rows);

  // Each build loads a new report and drops the old one, so captions, handler and data have to be
  // set again every time. The names asked for below must exist in the layout.
  ppReport = report::loadReportLayoutFile(LayoutFile());
  ppReport->Get<report::Label>(QStringLiteral("laFirma")).Caption = FirmaListName;
  ppReport->Get<report::Label>(QStringLiteral("laTitel")).Caption =
      QStringLiteral("Druck Spendenstatistik");
  // The handler holds a pointer to this form, which also owns the report.
  ppReport->Get<report::Band>(QStringLiteral("Titelband")).BeforePrint = [this](report::Band&) {
    TitelbandBeforePrint();
  };
  ppReport->SetData(&cdsDruck);
  // Without donations the report still prints its headings and a sum of 0.
  return ppReport.get();
}

// Reads the controls at print time, not the values BuildReport used. The guard covers a call
// before the first build.
void TrptDruckSpende_Statistik::TitelbandBeforePrint() {
  if (!ppReport) return;
  ppReport->Get<report::Label>(QStringLiteral("Titel2")).Caption =
      qdl::donationStatisticsSubtitle(edDatum_von->GetDateValue(), edDatum_bis->GetDateValue(),
                                      qdl::donationListKindOf(cbArt->currentIndex()));
}
