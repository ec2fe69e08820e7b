#include "care/CareReportDialogs_p.h"

#include "addresses/AddressesService.h"
#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "care/CareFeeNote.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uColumns.h"
#include "framework/ui/uEnhEdit.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>

namespace qdl {

void addCarePeriodFields(QWidget* filter, QFormLayout* layout, TEnhEdit*& von, TEnhEdit*& bis) {
  auto dateEdit = [filter](const char* name) {
    auto* edit = new TEnhEdit(filter);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetCheckMode(TEnhEdit::cDate);
    edit->SetButtonVisible(true);
    return edit;
  };
  von = dateEdit("edDatum_von");
  bis = dateEdit("edDatum_bis");
  auto* period = new QHBoxLayout;
  period->addWidget(von);
  period->addWidget(bis);
  layout->addRow(QStringLiteral("Zeitraum (von - bis)"), period);
}

TEnhEdit* addCareAddressField(QWidget* filter, QFormLayout* layout, const char* name,
                              const QString& caption) {
  auto* edit = new TEnhEdit(filter);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMaxLength(15);
  edit->SetButtonVisible(true);
  layout->addRow(caption, edit);
  return edit;
}

void setCarePeriodToThisMonth(TEnhEdit* von, TEnhEdit* bis) {
  const QDate today = currentDateTime().date();
  von->SetDateValue(QDate(today.year(), today.month(), 1));
  bis->SetDateValue(QDate(today.year(), today.month(), today.daysInMonth()));
}

void checkCarePeriod(TEnhEdit* von, TEnhEdit* bis, QString& error) {
  if (!von->GetDateValue().isValid())
    error = QStringLiteral("\"VON\" des Zeitraums darf nicht leer sein");
  if (!bis->GetDateValue().isValid())
    error = QStringLiteral("\"BIS\" des Zeitraums darf nicht leer sein");
}

void careAddressLookup(TAdresse& adresse, TEnhEdit* edit, const QString& preset) {
  if (!adresse.ShowSearchModal(preset, QString())) return;
  edit->setText(adresse.VKey);
  edit->LookupID = adresse.ID;
}

void careAddressExit(TAdresse& adresse, TEnhEdit* edit) {
  if (edit->text().isEmpty()) {
    edit->LookupID = 0;
    return;
  }
  if (adresse.LocateVKey(edit->text(), true)) {
    edit->LookupID = adresse.ID;
    edit->setText(adresse.VKey);
  }
}

int careAddressFieldID(const TEnhEdit* edit) {
  return edit->text().isEmpty() ? 0 : edit->LookupID;
}

QString careCompanyListName(db::Connection* connection) {
  const RecordClass* firmaClass = RecordClassRegistry::Instance().Find(QStringLiteral("TFirma"));
  if (!firmaClass) return {};
  std::unique_ptr<TBaseVKey> firma = firmaClass->create(connection);
  firma->SetSkipDetails(true);
  if (!firma->FindFirst({}, QStringLiteral("order by ID"))) return {};
  return columnValue(*firma, QStringLiteral("LISTENBEZ")).toString();
}

void askAndMarkCareReports(db::Connection& connection, const QList<int>& ids,
                           const QString& flagColumn, const QString& dateColumn) {
  if (ids.isEmpty()) return;
  if (messageDlg(QStringLiteral("Sollen die Rückmeldungen als abgerechnet gesetzt werden?"),
                 MsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  const MarkRowsResult result = [&] {
    WaitCursor wait;
    return markCareReportsBilled(connection, ids, flagColumn, dateColumn,
                                 currentDateTime().date());
  }();
  if (!result.Complete())
    messageDlg(markRowsMessage(result),
               result.Result == TBaseResult::bcOK ? MsgDlgType::mtWarning : MsgDlgType::mtError,
               mbOK);
}

}  // namespace qdl
