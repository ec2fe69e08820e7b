/*
 * Prints the fee note of the escort service and can afterwards mark the printed positions as
 * issued. InitForm presets the current month and the status "erfasst", and BuildReport reads the
 * lines and people into PrintTable. The period of that build is kept beside the table, because
 * MarkPrinted works later from these stored values and not from the controls. Nothing is marked
 * unless the operator confirms that the print came out right.
 */
#include "care/rDruckHonorarnote_Begleitdienst.h"

#include "addresses/AddressesService.h"
#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "framework/data/uBaseTypes.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/report/Report.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>

TrptDruckHonorarnote_Begleitdienst::TrptDruckHonorarnote_Begleitdienst(QWidget* parent)
    : PeriodReportStart(parent), PrintTable(qdl::escortFeeNoteColumns()) {
  setObjectName(QStringLiteral("rptDruckHonorarnote_Begleitdienst"));
  setWindowTitle(QStringLiteral("Druck Honorarnote für Begleitdienst"));
  auto* filter = new QWidget;
  auto* layout = new QFormLayout(filter);
  AddPeriodFields(layout, edDatum_von, edDatum_bis);
  edAdresse_Id = AddLookupField(
      layout, "edAdresse_Id", QStringLiteral("Begleitperson"),
      [this] { edAdresse_IdButtonClick(); }, [this] { edAdresse_IdExit(); });
  cbStatus = new QComboBox(filter);
  cbStatus->setObjectName(QStringLiteral("cbStatus"));
  // The order matters, because Filter passes the index on as the status: 0 is "alle", 1 "erfasst",
  // 2 "Honorarnote ausgestellt" and 3 "bezahlt".
  cbStatus->addItems({QStringLiteral("alle"), QStringLiteral("erfasst"),
                      QStringLiteral("Honorarnote ausgestellt"), QStringLiteral("bezahlt")});
  layout->addRow(QStringLiteral("Status"), cbStatus);
  laFirma = AddCompanyLabel(layout);
  SetFilterContent(filter);
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  FormCreate();
}

TrptDruckHonorarnote_Begleitdienst::~TrptDruckHonorarnote_Begleitdienst() = default;

void TrptDruckHonorarnote_Begleitdienst::InitForm() {
  PeriodReportStart::InitForm();
  ReportKey = QStringLiteral("Honorarnote Begleitdienste");
  SetPeriodToThisMonth(edDatum_von, edDatum_bis);
  // Index 1 is "erfasst".
  cbStatus->setCurrentIndex(1);
  ShowCompanyName(Adresse->Connection());
}

void TrptDruckHonorarnote_Begleitdienst::CheckParameters(QString& error) {
  PeriodReportStart::CheckParameters(error);
  CheckPeriod(edDatum_von, edDatum_bis, error);
}

qdl::EscortFeeNoteFilter TrptDruckHonorarnote_Begleitdienst::Filter() const {
  qdl::EscortFeeNoteFilter filter;
  filter.Von = edDatum_von->GetDateValue();
  filter.Bis = edDatum_bis->GetDateValue();
  filter.AdresseID = qdl::keyFieldID(edAdresse_Id);
  filter.StatusEntry = cbStatus->currentIndex();
  return filter;
}

report::Report* TrptDruckHonorarnote_Begleitdienst::BuildReport(bool& buildAgain,
                                                                QString& reportFileName) {
  PeriodReportStart::BuildReport(buildAgain, reportFileName);
  StartBuild();
  // One snapshot of the controls serves the query, the stored period and the status given to
  // FinishBuild.
  const qdl::EscortFeeNoteFilter filter = Filter();
  // A failing statement outputs no report.
  if (!ReadForReport([&] {
        db::Connection& connection = *Adresse->Connection();
        PrintTable = qdl::escortFeeNoteRows(qdl::readEscortFeeNoteLines(connection, filter),
                                            qdl::escortFeeNotePeople(connection));
      }))
    return nullptr;
  // Stored only after a successful read, so the period fits the rows in PrintTable. If the sheet
  // was built for May and the fields are then set to June, marking still uses May.
  builtVon_ = filter.Von;
  builtBis_ = filter.Bis;
  report::Report* report =
      FinishBuild(LoadLayout(QStringLiteral(":/forms/care/rDruckHonorarnote_Begleitdienst.json")),
                  filter.StatusEntry);
  report->SetData(&PrintTable);
  return report;
}

void TrptDruckHonorarnote_Begleitdienst::MarkPrinted() {
  // With no rows there is nothing to mark, so the operator is not asked.
  if (PrintTable.RowCount() == 0) return;
  // Any answer other than yes, closing the dialog included, leaves the positions as they are.
  if (qdl::messageDlg(QStringLiteral("Wurde die Honorarnote richtig gedruckt?"),
                      qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo) != qdl::mrYes)
    return;
  QString failed;
  // The lambda is called at once and limits the life of the wait cursor to the update; it is gone
  // before the error message opens.
  const TBaseResult code = [&] {
    qdl::WaitCursor wait;
    return qdl::markEscortFeeNoteIssued(*Adresse->Connection(), PrintTable, builtVon_, builtBis_,
                                        qdl::currentDateTime().date(), &failed);
  }();
  // On failure, the text that markEscortFeeNoteIssued put into failed fills %1. All three texts go
  // into one arg call, so a percent sign within an error text is not taken for a placeholder.
  if (code != TBaseResult::bcOK)
    qdl::messageDlg(QStringLiteral("Die Positionen konnten nicht als \"Honorarnote ausgestellt\" "
                                   "gesetzt werden; es wurde nichts geändert.\r\n"
                                   "Begleitdienst Nr. %1: %2 %3")
                        .arg(failed, GetResultCodeText(code), LastErrorText),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
}

void TrptDruckHonorarnote_Begleitdienst::edAdresse_IdButtonClick() {
  qdl::lookupKeyField(*Adresse, edAdresse_Id);
}

void TrptDruckHonorarnote_Begleitdienst::edAdresse_IdExit() {
  qdl::leaveKeyField(*Adresse, edAdresse_Id);
}
