/*
 * Opens the next business year from a small dialog that takes two membership fees. The confirmed
 * click stores the fees first, outside the transaction, then hands the company record to
 * changeYear, which does the flag resets, the dues and the advance of the company in that order.
 * One result value is threaded through these steps: once it is no longer bcOK the later steps are
 * skipped, and EndTransaction receives it at the end. The company record has to be read before
 * changeYear is called, because the old year numbers are taken from its columns.
 */
#include "members/fJahreswechsel.h"

#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniDaten.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uColumns.h"
#include "framework/data/uCustomDataAccess.h"
#include "framework/ui/ShellServices.h"
#include "framework/ui/uEnhEdit.h"
#include "members/uMitgliedschaft.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

namespace jahreswechsel {

const char kSection[] = "Voreinstellung";
const char kSingleKey[] = "MitgliedsbeitragEinzel";
const char kFamilyKey[] = "MitgliedsbeitragFamilien";
// Only this value is charged the family fee; every other kind of membership pays the single fee.
constexpr int kFamily = 0;  // ART_MITGLIEDSCHAFT

}  // namespace jahreswechsel

namespace qdl {

bool addYearDue(TMitgliedschaft& membership, int year, double singleFee, double familyFee,
                const QString& account) {
  // The start date is both the limit for exits and the first day of the new due. For 2025, an exit
  // on 1 January 2025 gets no due, while an exit on 2 January 2025 still gets one for the whole
  // year at the full fee.
  const QDate start(year, 1, 1);
  // An exit on 1 January ends the membership before the year.
  if (membership.AUSTRITTSDATUM.isValid() && membership.AUSTRITTSDATUM <= start) return false;
  TMitgliedschaft_Faelligkeit& dues = *membership.Faelligkeiten;
  // Only the year in which a due starts counts. For 2025, a due valid from 1 July 2025 blocks a
  // new one, but one running from 2024 into 2025 does not. This check also keeps a second call for
  // the same year from adding a duplicate.
  for (int row = 0; row < dues.GetRowCount(); ++row) {
    dues.GotoRow(row);
    if (dues.GUELTIG_VON.isValid() && dues.GUELTIG_VON.year() == year) return false;
  }
  // The fields set from here on belong to the new row, so they have to be filled between NewRow
  // and PostRow.
  dues.NewRow();
  dues.BESCHREIBUNG = QStringLiteral("Mitgliedsbeitrag ") + QString::number(year);
  dues.GUELTIG_VON = start;
  dues.GUELTIG_BIS = QDate(year, 12, 31);
  dues.FAELLIGKEITSDATUM = QDate(year, 2, 28);
  dues.FAELLIGKEITSBETRAG =
      membership.ART_MITGLIEDSCHAFT != jahreswechsel::kFamily ? singleFee : familyFee;
  dues.KONTEN_ID_AKTIVAQUARN = account;
  dues.PostRow();
  return true;
}

TBaseResult addYearDues(db::Connection* connection, int year, double singleFee, double familyFee,
                        const QString& account) {
  TBaseResult result = TBaseResult::bcOK;
  // The record works on the caller's connection, so that its saves belong to the transaction
  // opened there.
  auto membership = createRecord<TMitgliedschaft>(connection);
  // The result is tested before each pass, so a failed save ends the loop and its result is kept.
  // Without any membership the step succeeds with bcOK.
  for (bool found = membership->Open({}, {}); found && result == TBaseResult::bcOK;
       found = membership->Next()) {
    // Memberships that get no due are passed over without being written.
    if (!addYearDue(*membership, year, singleFee, familyFee, account)) continue;
    membership->SetModified(true);
    result = membership->WriteData();
  }
  membership->Close();
  return result;
}

TBaseResult changeYear(TBaseVKey& company, int year, double singleFee, double familyFee,
                       const QString& account) {
  // Both numbers are taken before anything is changed, since the advance further down counts up
  // from these old values.
  const int lfdJahr = columnValue(company, QStringLiteral("LFDJAHR")).toInt();
  const int bhJahr = columnValue(company, QStringLiteral("BHJAHR")).toInt();
  TBaseResult result = company.StartTransaction();
  if (result != TBaseResult::bcOK) return company.EndTransaction(result);
  try {
    // The resets run on the company's own connection, which puts them in the same transaction as
    // the dues and the company record.
    TCustomDataAccess reset(company.Connection());
    // Neither statement has a condition, so they touch every row of their table. The second one
    // still runs when the first has failed, but the error stays in the result.
    for (const char* statement :
         {"Update ADRESSE set VERSICHERUNG_VERRECHNET = 0",
          "update Mitgliedschaft_adresse set Is_druckmitgliedskarte = 0, "
          "Datum_druckmitgliedskarte = null"})
      // A reset that fails fails the whole year change.
      if (reset.Execute(QString::fromLatin1(statement)) < 0) result = TBaseResult::bcUnknownError;

    if (result == TBaseResult::bcOK)
      result = addYearDues(company.Connection(), year, singleFee, familyFee, account);

    if (result == TBaseResult::bcOK) {
      const int newYear = lfdJahr + 1;
      const QDate today = currentDateTime().date();
      // The current date must fall in the new year. With LFDJAHR at 2024, a run on 3 January 2025
      // keeps that day, while a run on 20 December 2024 sets 1 January 2025.
      const QDate current = today.year() == newYear ? today : QDate(newYear, 1, 1);
      setColumnValue(company, QStringLiteral("LFDJAHR"), newYear);
      setColumnValue(company, QStringLiteral("BHJAHR"), bhJahr + 1);
      setColumnValue(company, QStringLiteral("LFDDATUM"), current);
      company.SetModified(true);
      result = company.WriteData();
    }
  } catch (const std::exception& error) {
    // An exception, such as one from a failing read of the memberships, becomes an error result
    // here, so that EndTransaction is still reached and the text is kept in LastErrorText.
    LastErrorText = QString::fromUtf8(error.what());
    result = TBaseResult::bcUnknownError;
  }
  return company.EndTransaction(result);
}

}  // namespace qdl

TfmJahreswechsel::TfmJahreswechsel(QWidget* parent) : TfmBaseChecks(parent) {
  setObjectName(QStringLiteral("fmJahreswechsel"));
  setWindowTitle(QStringLiteral("Jahreswechsel"));
  auto* content = new QWidget;
  auto* layout = new QGridLayout(content);
  auto label = [content](const char* name, const QString& text) {
    auto* control = new QLabel(text, content);
    control->setObjectName(QString::fromLatin1(name));
    return control;
  };
  Label1 = label("Label1", QStringLiteral("Eröffnung des Jahres"));
  laJahr = label("laJahr", QString());
  QFont bold = laJahr->font();
  bold.setBold(true);
  laJahr->setFont(bold);
  Label2 = label("Label2", QStringLiteral("ACHTUNG!!! Das Flag \"Versicherungsbeitrag verrechnet\" "
                                          "wird zurückgesetzt."));
  Label2->setFont(bold);
  Label2->setStyleSheet(QStringLiteral("color: red"));
  Label3 = label("Label3", QStringLiteral("Beitrag Einzelperson"));
  Label4 = label("Label4", QStringLiteral("Beitrag Familie"));
  auto fee = [content](const char* name) {
    auto* edit = new TEnhEdit(content);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetCheckMode(CheckEdit::cReal);
    edit->SetSeparator(false);
    return edit;
  };
  edBeitrag_Einzel = fee("edBeitrag_Einzel");
  edBeitrag_Familie = fee("edBeitrag_Familie");
  Label3->setBuddy(edBeitrag_Einzel);
  Label4->setBuddy(edBeitrag_Familie);
  layout->addWidget(Label1, 0, 0);
  layout->addWidget(laJahr, 0, 1);
  layout->addWidget(Label2, 1, 0, 1, 2);
  layout->addWidget(Label3, 2, 0);
  layout->addWidget(edBeitrag_Einzel, 2, 1);
  layout->addWidget(Label4, 3, 0);
  layout->addWidget(edBeitrag_Familie, 3, 1);
  layout->setRowStretch(4, 1);
  SetMasterContent(content);
  sbOK = new QToolButton(paButton);
  sbOK->setObjectName(QStringLiteral("sbOK"));
  sbOK->setText(QStringLiteral("&Eröffnen"));
  // The button goes directly before the abort button, at the position that one holds now.
  if (auto* buttons = qobject_cast<QBoxLayout*>(paButton->layout()))
    buttons->insertWidget(buttons->indexOf(sbAbort), sbOK);
  connect(sbOK, &QToolButton::clicked, this, [this] { qdl::guarded([this] { sbOKClick(); }); });
  connect(sbAbort, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbAbortClick(); }); });
  // This comes last because FormCreate fills the fee edits and the year label, which must exist by
  // then.
  FormCreate();
}

TfmJahreswechsel::~TfmJahreswechsel() { FormDestroy(); }

void TfmJahreswechsel::FormCreate() {
  TfmBaseChecks::FormCreate();
  DataAccess = std::make_unique<TCustomDataAccess>();
  // If the class is not registered, Firma stays null. The year label then remains empty, and
  // sbOKClick stops before its question.
  if (const qdl::RecordClass* firma =
          qdl::RecordClassRegistry::Instance().Find(QStringLiteral("TFirma")))
    Firma = firma->create(nullptr);
  edBeitrag_Einzel->SetFloatValue(IniDaten.MitgliedsbeitragEinzel);
  edBeitrag_Familie->SetFloatValue(IniDaten.MitgliedsbeitragFamilien);
  if (ReadCurrentCompany())
    laJahr->setText(
        QString::number(qdl::columnValue(*Firma, QStringLiteral("LFDJAHR")).toInt() + 1));
}

void TfmJahreswechsel::FormDestroy() {
  // The pointers are null after the reset, so a further call finds nothing left to free here.
  Firma.reset();
  DataAccess.reset();
  TfmBaseChecks::FormDestroy();
}

void TfmJahreswechsel::FormClose(QCloseEvent* event) {
  TfmBaseChecks::FormClose(event);
  // Freed whichever way it closes.
  setAttribute(Qt::WA_DeleteOnClose);
}

bool TfmJahreswechsel::ReadCurrentCompany() {
  // The order by ID makes the company with the lowest ID the current one.
  return Firma && Firma->FindFirst({}, QStringLiteral("order by ID"));
}

void TfmJahreswechsel::sbAbortClick() { close(); }

bool TfmJahreswechsel::ConfirmYearChange(int year) {
  // The change cannot be undone: the user agrees first, and may back the database up before.
  const QString change =
      QStringLiteral("Das Jahr %1 wird eröffnet. Dies kann nicht rückgängig gemacht werden.")
          .arg(year);
  // Without a backup facility a plain yes or no decides. Otherwise the answer has three ways: yes
  // goes on only after a successful backup, no goes on without one, and cancel stops.
  if (!qdl::shellServices().CanBackUp())
    return qdl::messageDlg(change + QStringLiteral("\n\nMöchten Sie fortfahren?"),
                           qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo) == qdl::mrYes;
  switch (qdl::messageDlg(change + QStringLiteral("\n\nMöchten Sie vorher eine Datensicherung "
                                                  "erstellen?"),
                          qdl::MsgDlgType::mtConfirmation,
                          qdl::mbYes | qdl::mbNo | qdl::mbCancel)) {
    case qdl::mrYes:
      if (qdl::shellServices().RunBackup()) return true;
      qdl::messageDlg(QStringLiteral("Es wurde keine Datensicherung erstellt. Der Jahreswechsel "
                                     "wurde nicht durchgeführt."),
                      qdl::MsgDlgType::mtInformation, qdl::mbOK);
      return false;
    case qdl::mrNo:
      return true;
    default:
      return false;
  }
}

void TfmJahreswechsel::sbOKClick() {
  const double single = edBeitrag_Einzel->GetFloatValue();
  const double family = edBeitrag_Familie->GetFloatValue();
  // A fee of zero counts as missing. The check comes before anything is stored, and the form stays
  // open for a correction.
  if (single == 0 || family == 0) {
    qdl::messageDlg(QStringLiteral("Beide Beträge müssen angegeben werden."),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  // The company is read again on each click, so changeYear gets its present values and not those
  // from when the form was opened.
  if (!ReadCurrentCompany()) return;
  // A configured current year takes precedence over the company's LFDJAHR. With CurrentYear at
  // 2024 the result is 2025; with 0 the company's year is used and raised by one.
  const int year =
      (BaseConfig.CurrentYear > 0 ? BaseConfig.CurrentYear
                                  : qdl::columnValue(*Firma, QStringLiteral("LFDJAHR")).toInt()) +
      1;
  if (!ConfirmYearChange(year)) return;

  // The fees stay saved whatever the year change does after.
  IniDaten.MitgliedsbeitragEinzel = single;
  // The next opening of the form fills its edits from these two settings.
  IniDaten.MitgliedsbeitragFamilien = family;
  if (OpenIniFiles()) {
    const QString section = QString::fromLatin1(jahreswechsel::kSection);
    GlobalIniWriteFloat(section, QString::fromLatin1(jahreswechsel::kSingleKey), single);
    GlobalIniWriteFloat(section, QString::fromLatin1(jahreswechsel::kFamilyKey), family);
    CloseIniFiles();
  }

  const TBaseResult result =
      qdl::changeYear(*Firma, year, single, family, IniDaten.BHQuarn.KontoID_Quarn);
  if (result == TBaseResult::bcOK) {
    // Success is reported only once the shell has loaded the advanced company again.
    if (qdl::shellServices().LoadCurrentCompany(qdl::Interaction::Interactive))
      qdl::messageDlg(QStringLiteral("Jahreswechsel erfolgreich durchgeführt!"),
                      qdl::MsgDlgType::mtInformation, qdl::mbOK);
  } else {
    qdl::messageDlg(QStringLiteral("ACHTUNG!!! Beim Jahreswechsel ist ein Fehler aufgetreten!"),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
  }
  // The form closes after success and failure alike; only the early returns above leave it open.
  close();
}

