#include "care/rDruckHonorarnote_Begleitdienst.h"

#include "addresses/AddressesService.h"
#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uColumns.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/report/Report.h"
#include "platform/report/ReportComponents.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/sql/SqlError.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace escortfeenote {

const char* const kLayout = ":/forms/care/rDruckHonorarnote_Begleitdienst.json";

// LISTENBEZ of the current company (the shell's TFirma, by class name); empty without one.
QString companyListName(db::Connection* connection) {
  const qdl::RecordClass* firmaClass =
      qdl::RecordClassRegistry::Instance().Find(QStringLiteral("TFirma"));
  if (!firmaClass) return {};
  std::unique_ptr<TBaseVKey> firma = firmaClass->create(connection);
  firma->SetSkipDetails(true);
  if (!firma->FindFirst({}, QStringLiteral("order by ID"))) return {};
  return qdl::columnValue(*firma, QStringLiteral("LISTENBEZ")).toString();
}

}  // namespace escortfeenote

TrptDruckHonorarnote_Begleitdienst::TrptDruckHonorarnote_Begleitdienst(QWidget* parent)
    : TfmBaseReportStart(parent), PrintTable(qdl::escortFeeNoteColumns()) {
  setObjectName(QStringLiteral("rptDruckHonorarnote_Begleitdienst"));
  setWindowTitle(QStringLiteral("Druck Honorarnote für Begleitdienst"));
  auto* filter = new QWidget;
  auto* layout = new QFormLayout(filter);
  auto dateEdit = [filter](const char* name) {
    auto* edit = new TEnhEdit(filter);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetCheckMode(TEnhEdit::cDate);
    edit->SetButtonVisible(true);
    return edit;
  };
  edDatum_von = dateEdit("edDatum_von");
  edDatum_bis = dateEdit("edDatum_bis");
  auto* period = new QHBoxLayout;
  period->addWidget(edDatum_von);
  period->addWidget(edDatum_bis);
  layout->addRow(QStringLiteral("Zeitraum (von - bis)"), period);
  edAdresse_Id = new TEnhEdit(filter);
  edAdresse_Id->setObjectName(QStringLiteral("edAdresse_Id"));
  edAdresse_Id->setMaxLength(15);
  edAdresse_Id->SetButtonVisible(true);
  layout->addRow(QStringLiteral("Begleitperson"), edAdresse_Id);
  cbStatus = new QComboBox(filter);
  cbStatus->setObjectName(QStringLiteral("cbStatus"));
  cbStatus->addItems({QStringLiteral("alle"), QStringLiteral("erfasst"),
                      QStringLiteral("Honorarnote ausgestellt"), QStringLiteral("bezahlt")});
  layout->addRow(QStringLiteral("Status"), cbStatus);
  laFirma = new QLabel(filter);
  laFirma->setObjectName(QStringLiteral("laFirma"));
  layout->addRow(laFirma);
  SetFilterContent(filter);
  connect(edAdresse_Id, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edAdresse_IdButtonClick(); }); });
  connect(edAdresse_Id, &QLineEdit::editingFinished, this,
          [this] { qdl::guarded([this] { edAdresse_IdExit(); }); });
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  FormCreate();
}

TrptDruckHonorarnote_Begleitdienst::~TrptDruckHonorarnote_Begleitdienst() = default;

void TrptDruckHonorarnote_Begleitdienst::InitForm() {
  TfmBaseReportStart::InitForm();
  ReportKey = QStringLiteral("Honorarnote Begleitdienste");
  const QDate today = qdl::currentDateTime().date();
  edDatum_von->SetDateValue(QDate(today.year(), today.month(), 1));
  edDatum_bis->SetDateValue(QDate(today.year(), today.month(), today.daysInMonth()));
  cbStatus->setCurrentIndex(1);
  const QString company = escortfeenote::companyListName(Adresse->Connection());
  if (!company.isEmpty()) laFirma->setText(company);
}

void TrptDruckHonorarnote_Begleitdienst::CheckParameters(QString& error) {
  TfmBaseReportStart::CheckParameters(error);
  if (!edDatum_von->GetDateValue().isValid())
    error = QStringLiteral("\"VON\" des Zeitraums darf nicht leer sein");
  if (!edDatum_bis->GetDateValue().isValid())
    error = QStringLiteral("\"BIS\" des Zeitraums darf nicht leer sein");
}

qdl::EscortFeeNoteFilter TrptDruckHonorarnote_Begleitdienst::Filter() const {
  qdl::EscortFeeNoteFilter filter;
  filter.Von = edDatum_von->GetDateValue();
  filter.Bis = edDatum_bis->GetDateValue();
  filter.AdresseID = edAdresse_Id->text().isEmpty() ? 0 : edAdresse_Id->LookupID;
  filter.StatusEntry = cbStatus->currentIndex();
  return filter;
}

report::Report* TrptDruckHonorarnote_Begleitdienst::BuildReport(bool& buildAgain,
                                                                QString& reportFileName) {
  TfmBaseReportStart::BuildReport(buildAgain, reportFileName);
  const qdl::EscortFeeNoteFilter filter = Filter();
  try {
    db::Connection& connection = *Adresse->Connection();
    PrintTable = qdl::escortFeeNoteRows(qdl::readEscortFeeNoteLines(connection, filter),
                                        qdl::escortFeeNotePeople(connection));
  } catch (const db::SqlError& error) {
    // A failing statement outputs no report.
    ErrorText = error.message();
    return nullptr;
  }
  builtVon_ = filter.Von;
  builtBis_ = filter.Bis;
  builtStatus_ = filter.StatusEntry;
  report_ = report::loadReportLayoutFile(QString::fromLatin1(escortfeenote::kLayout));
  report_->Get<report::Label>(QStringLiteral("laFirma")).Caption = laFirma->text();
  report_->SetData(&PrintTable);
  return report_.get();
}

void TrptDruckHonorarnote_Begleitdienst::AfterPrint() {
  TfmBaseReportStart::AfterPrint();
  if (builtStatus_ != 1 || PrintTable.RowCount() == 0) return;
  if (qdl::messageDlg(QStringLiteral("Wurde die Honorarnote richtig gedruckt?"),
                      qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo) != qdl::mrYes)
    return;
  QString failed;
  const TBaseResult code = [&] {
    qdl::WaitCursor wait;
    return qdl::markEscortFeeNoteIssued(*Adresse->Connection(), PrintTable, builtVon_, builtBis_,
                                        qdl::currentDateTime().date(), &failed);
  }();
  if (code != TBaseResult::bcOK)
    qdl::messageDlg(QStringLiteral("Die Positionen konnten nicht als \"Honorarnote ausgestellt\" "
                                   "gesetzt werden; es wurde nichts geändert.\r\n"
                                   "Begleitdienst Nr. %1: %2 %3")
                        .arg(failed, GetResultCodeText(code), LastErrorText),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
}

void TrptDruckHonorarnote_Begleitdienst::edAdresse_IdButtonClick() {
  if (!Adresse->ShowSearchModal(QString(), QString())) return;
  edAdresse_Id->setText(Adresse->VKey);
  edAdresse_Id->LookupID = Adresse->ID;
}

void TrptDruckHonorarnote_Begleitdienst::edAdresse_IdExit() {
  if (edAdresse_Id->text().isEmpty()) {
    edAdresse_Id->LookupID = 0;
    return;
  }
  if (Adresse->LocateVKey(edAdresse_Id->text(), true)) {
    edAdresse_Id->LookupID = Adresse->ID;
    edAdresse_Id->setText(Adresse->VKey);
  }
}
