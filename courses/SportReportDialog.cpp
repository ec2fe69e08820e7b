#include "courses/SportReportDialog.h"

#include "addresses/AddressesService.h"
#include "base/uClock.h"
#include "base/uProgress.h"
#include "courses/uSport.h"
#include "framework/data/MarkPrintedRows.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/report/Report.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>

namespace qdl {

static_assert(ssNurOffene == PeriodReportStart::kOpenRows);

SportReportDialog::SportReportDialog(const Texts& texts, QWidget* parent)
    : PeriodReportStart(parent), texts_(texts) {
  setObjectName(QString::fromLatin1(texts.ObjectName));
  setWindowTitle(QString::fromUtf8(texts.Caption));
  Adresse = createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  Sport = createRecord<TSport>();
  Sport->SetSkipDetails(true);
  adressen_ = createBuffer<TAdresseBuffer>(Adresse->Connection());
}

// The panel comes from the report's form; "Nur Summen drucken" is optional.
void SportReportDialog::UseFilterPanel(QWidget* panel, QFormLayout* layout) {
  TakePeriodControls(panel);
  edAdresse_Id = panel->findChild<TEnhEdit*>(QStringLiteral("edAdresse_Id"));
  edSport_Id = panel->findChild<TEnhEdit*>(QStringLiteral("edSport_Id"));
  WireLookupField(
      edAdresse_Id, [this] { edAdresse_IdButtonClick(); }, [this] { edAdresse_IdExit(); });
  WireLookupField(
      edSport_Id, [this] { edSport_IdButtonClick(); }, [this] { edSport_IdExit(); });
  laFirma = AddCompanyLabel(layout);
  SetFilterContent(panel);
}

SportReportDialog::~SportReportDialog() = default;

// The calendar year of today, the open rows preselected.
void SportReportDialog::InitForm() {
  PeriodReportStart::InitForm();
  ReportKey = QString::fromUtf8(texts_.ReportKey);
  const int year = currentDateTime().date().year();
  edDatum_von->SetDateValue(QDate(year, 1, 1));
  edDatum_bis->SetDateValue(QDate(year, 12, 31));
  cbDrucken->setCurrentIndex(ssNurOffene);
  ShowCompanyName(Adresse->Connection());
}

void SportReportDialog::CheckParameters(QString& error) {
  PeriodReportStart::CheckParameters(error);
  CheckPeriod(edDatum_von, edDatum_bis, error);
}

SportReportFilter SportReportDialog::Filter() const {
  SportReportFilter filter;
  filter.Von = edDatum_von->GetDateValue();
  filter.Bis = edDatum_bis->GetDateValue();
  filter.AdresseID = keyFieldID(edAdresse_Id);
  filter.SportID = keyFieldID(edSport_Id);
  filter.Drucken = cbDrucken->currentIndex();
  filter.NurSummen = cbNurSummen && cbNurSummen->isChecked();
  return filter;
}

report::Report* SportReportDialog::BuildReport(bool& buildAgain, QString& reportFileName) {
  PeriodReportStart::BuildReport(buildAgain, reportFileName);
  Printed.clear();
  PrintTable = report::RowSet();
  StartBuild();
  const SportReportFilter filter = Filter();
  auto find = [this](int id, SportPerson& person) {
    if (id == 0 || !adressen_->FindByID(id)) return false;
    const TAdresse& found = adressen_->GetRecord();
    static_cast<PayeeLines&>(person) = payeeLines(found);
    person.Piva = found.PIVA;
    person.Cofi = found.COFI;
    return true;
  };
  // A failing statement prints nothing and marks nothing; the error is shown. A reading the
  // operator stopped leaves the same, without a word.
  if (!ReadForReportStoppable(*Adresse->Connection(),
                              QStringLiteral("Druck wird vorbereitet. Bitte um Geduld..."),
                              [&](db::Connection& reading, const std::stop_token& stop) {
                                PrintTable = texts_.Gather(reading, filter, find, Printed, stop);
                              })) {
    PrintTable = report::RowSet();
    Printed.clear();
    return nullptr;
  }
  std::unique_ptr<report::Report> report = LoadLayout(QString::fromLatin1(texts_.Layout));
  report->Get<report::Label>(QStringLiteral("laTitel")).Caption = QString::fromUtf8(texts_.Title);
  report->Get<report::Band>(QStringLiteral("Titelband")).BeforePrint = [this](report::Band&) {
    TitelbandBeforePrint();
  };
  report->SetData(&PrintTable);
  return FinishBuild(std::move(report), filter.Drucken);
}

void SportReportDialog::TitelbandBeforePrint() {
  if (!BuiltReport()) return;
  const int drucken = cbDrucken->currentIndex();
  const char* selection = drucken == ssNurOffene      ? texts_.SelectOpen
                          : drucken == ssNurErledigte ? texts_.SelectDone
                                                      : texts_.SelectAll;
  BuiltReport()->Get<report::Label>(QStringLiteral("Titel2")).Caption = sportReportSubtitle(
      edDatum_von->GetDateValue(), edDatum_bis->GetDateValue(), QString::fromUtf8(selection));
}

// Only the rows the report printed are marked: a row of a person without address was not
// printed, and a row added since stays open.
void SportReportDialog::MarkPrinted() {
  if (Printed.isEmpty()) return;
  askAndMarkPrinted(QString::fromUtf8(texts_.Question),
                    [this] {
                      return texts_.Mark(*Adresse->Connection(), Printed, currentDateTime().date());
                    });
}

void SportReportDialog::edAdresse_IdButtonClick() { lookupKeyField(*Adresse, edAdresse_Id); }
void SportReportDialog::edAdresse_IdExit() { leaveKeyField(*Adresse, edAdresse_Id); }
void SportReportDialog::edSport_IdButtonClick() { lookupKeyField(*Sport, edSport_Id); }
void SportReportDialog::edSport_IdExit() { leaveKeyField(*Sport, edSport_Id); }

}  // namespace qdl
