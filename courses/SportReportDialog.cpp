#include "courses/SportReportDialog.h"

#include "addresses/AddressesService.h"
#include "base/uClock.h"
#include "base/uProgress.h"
#include "courses/uSport.h"
#include "framework/data/MarkPrintedRows.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/fBase.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/report/Report.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>

namespace qdl {

SportReportDialog::SportReportDialog(const Texts& texts, QWidget* parent)
    : TfmBaseReportStart(parent), texts_(texts) {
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
  auto edit = [panel](const char* name) {
    return panel->findChild<TEnhEdit*>(QString::fromLatin1(name));
  };
  edDatum_von = edit("edDatum_von");
  edDatum_bis = edit("edDatum_bis");
  edAdresse_Id = edit("edAdresse_Id");
  edSport_Id = edit("edSport_Id");
  cbDrucken = panel->findChild<QComboBox*>(QStringLiteral("cbDrucken"));
  cbNurSummen = panel->findChild<QCheckBox*>(QStringLiteral("cbNurSummen"));
  auto wire = [this](TEnhEdit* field, void (SportReportDialog::*click)(),
                     void (SportReportDialog::*exit)()) {
    connect(field, &TEnhEdit::OnButtonClick, this,
            [this, click] { guarded([&] { (this->*click)(); }); });
    connect(field, &QLineEdit::editingFinished, this,
            [this, exit] { guarded([&] { (this->*exit)(); }); });
  };
  wire(edAdresse_Id, &SportReportDialog::edAdresse_IdButtonClick,
       &SportReportDialog::edAdresse_IdExit);
  wire(edSport_Id, &SportReportDialog::edSport_IdButtonClick, &SportReportDialog::edSport_IdExit);
  laFirma = AddCompanyLabel(layout);
  SetFilterContent(panel);
}

SportReportDialog::~SportReportDialog() = default;

// The calendar year of today, the open rows preselected.
void SportReportDialog::InitForm() {
  TfmBaseReportStart::InitForm();
  ReportKey = QString::fromUtf8(texts_.ReportKey);
  const int year = currentDateTime().date().year();
  edDatum_von->SetDateValue(QDate(year, 1, 1));
  edDatum_bis->SetDateValue(QDate(year, 12, 31));
  cbDrucken->setCurrentIndex(ssNurOffene);
  ShowCompanyName(Adresse->Connection());
}

void SportReportDialog::CheckParameters(QString& error) {
  TfmBaseReportStart::CheckParameters(error);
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
  TfmBaseReportStart::BuildReport(buildAgain, reportFileName);
  Printed.clear();
  PrintTable = report::RowSet();
  builtDrucken_ = ssAlle;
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
  if (!ReadForReportStoppable(QStringLiteral("Druck wird vorbereitet. Bitte um Geduld..."),
                              [&](const std::function<bool()>& goOn) {
                                PrintTable = texts_.Gather(*Adresse->Connection(), filter, find,
                                                           Printed, goOn);
                              })) {
    PrintTable = report::RowSet();
    Printed.clear();
    return nullptr;
  }
  builtDrucken_ = filter.Drucken;
  report_ = LoadLayout(QString::fromLatin1(texts_.Layout));
  report_->Get<report::Label>(QStringLiteral("laTitel")).Caption = QString::fromUtf8(texts_.Title);
  report_->Get<report::Band>(QStringLiteral("Titelband")).BeforePrint = [this](report::Band&) {
    TitelbandBeforePrint();
  };
  report_->SetData(&PrintTable);
  return report_.get();
}

void SportReportDialog::TitelbandBeforePrint() {
  if (!report_) return;
  const int drucken = cbDrucken->currentIndex();
  const char* selection = drucken == ssNurOffene      ? texts_.SelectOpen
                          : drucken == ssNurErledigte ? texts_.SelectDone
                                                      : texts_.SelectAll;
  report_->Get<report::Label>(QStringLiteral("Titel2")).Caption = sportReportSubtitle(
      edDatum_von->GetDateValue(), edDatum_bis->GetDateValue(), QString::fromUtf8(selection));
}

// Only the rows the report printed are marked: a row of a person without address was not
// printed, and a row added since stays open.
void SportReportDialog::AfterPrint() {
  TfmBaseReportStart::AfterPrint();
  if (builtDrucken_ != ssNurOffene || Printed.isEmpty()) return;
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
