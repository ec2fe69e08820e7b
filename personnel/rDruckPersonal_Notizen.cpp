/*
 * Asks for a period and prints the notes of the employees chosen by the start parameter. The
 * constructor builds the input fields, InitForm fills in their defaults, and BuildReport reads
 * them back, loads the rows into PrintTable and ties them to the layout held in report_. The
 * window owns both the rows and the report; the caller gets only a bare pointer.
 */
#include "personnel/rDruckPersonal_Notizen.h"

#include "base/uClock.h"
#include "framework/ui/uEnhEdit.h"
#include "personnel/PersonnelNotes.h"
#include "platform/report/Report.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>

TrptDruckPersonal_Notizen::TrptDruckPersonal_Notizen(QWidget* parent)
    : TfmBaseReportStart(parent), PrintTable(qdl::personnelNoteColumns()) {
  setObjectName(QStringLiteral("rptDruckPersonal_Notizen"));
  setWindowTitle(QStringLiteral("Druck Personalnotizen"));
  auto* filter = new QWidget;
  auto* layout = new QFormLayout(filter);
  AddPeriodFields(layout, edDatum_von, edDatum_bis);
  laFirma = AddCompanyLabel(layout);
  SetFilterContent(filter);
  FormCreate();
}

TrptDruckPersonal_Notizen::~TrptDruckPersonal_Notizen() = default;

// Stored parameter values of the report replace these defaults afterwards.
void TrptDruckPersonal_Notizen::InitForm() {
  TfmBaseReportStart::InitForm();
  // The default period runs from 1 January of the current year with an open end: opened on 14 May
  // 2024, it starts at 2024-01-01 and the end date is null.
  edDatum_von->SetDateValue(QDate(qdl::currentDateTime().date().year(), 1, 1));
  edDatum_bis->SetDateValue(QDate());
  ShowCompanyName(nullptr);
}

report::Report* TrptDruckPersonal_Notizen::BuildReport(bool& buildAgain, QString& reportFileName) {
  TfmBaseReportStart::BuildReport(buildAgain, reportFileName);
  // The cast gives null when Parameters is null or of another type; the where text is then empty
  // and names no employees.
  const auto* start = dynamic_cast<const TDruckPersonal_NotizenStartParameter*>(Parameters);
  const QString where = start ? start->WhereClause : QString();
  const QDate von = edDatum_von->GetDateValue();
  const QDate bis = edDatum_bis->GetDateValue();
  // A failed read leaves before report_ is replaced, so the report of the previous build stays in
  // place.
  if (!ReadForReport([&] { PrintTable = qdl::readPersonnelNotes(nullptr, where, von, bis); }))
    return nullptr;
  // Assigning the new layout destroys the previous report, so a pointer returned by an earlier
  // build must not be used after this.
  report_ = LoadLayout(QStringLiteral(":/forms/personnel/rDruckPersonal_Notizen.json"));
  report_->Get<report::Label>(QStringLiteral("Titel2")).Caption =
      qdl::personnelNotesPeriodText(von, bis);
  report_->SetData(&PrintTable);
  return report_.get();
}
