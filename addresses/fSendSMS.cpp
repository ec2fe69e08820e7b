/*
 * Sends one text message to a list of phone numbers through a web service and keeps a protocol of
 * what was sent. AddNumber and AddNumbersOfRows fill the list and collect rejected entries in
 * Dropped; the user can also type into the grid, whose last row KeepNewEntryRow keeps blank.
 * sbSendenClick checks the fields, makes a single request for all numbers and, if it succeeds,
 * writes one Sendsms record per number. The account fields are read from the global ini file and
 * saved there by btnSpeichernClick. While filling_ is set, KeepNewEntryRow does nothing, so code
 * can change the grid in several steps.
 */
#include "addresses/fSendSMS.h"

#include "addresses/SmsSending.h"
#include "addresses/uSendsms.h"
#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "framework/config/uIniDaten.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseTypes.h"
#include "framework/ui/ScreenFit.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridMemoryModel.h"
#include "ui_fSendSMS.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <algorithm>

namespace {

const char* const kSmsIniSection = "SMS";

// A cell nobody has written to has no item in a QTableWidget, so a null item is read as empty
// text.
QString smsCellText(const QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  return item ? item->text().trimmed() : QString();
}

}  // namespace

TfmSendSMS::TfmSendSMS(QWidget* parent)
    : TfmBaseChecks(parent),
      SendTimeoutMs(qdl::kSmsTimeoutMs),
      ui(std::make_unique<Ui::TfmSendSMS>()) {
  setObjectName(QStringLiteral("fmSendSMS"));
  ui->setupUi(this);
  setProperty(qdl::kFormClassNameProperty, QStringLiteral("TfmSendSMS"));
  cxGridNummern = ui->cxGridNummern;
  meText = ui->meText;
  meMeldung = ui->meMeldung;
  sbSenden = ui->sbSenden;
  tsOptionen = ui->tsOptionen;
  tsProtokoll = ui->tsProtokoll;
  edUser = ui->edUser;
  edPassword = ui->edPassword;
  edSendername = ui->edSendername;
  edSendernummer = ui->edSendernummer;
  edAccountingUid = ui->edAccountingUid;
  cbTestmodus = ui->cbTestmodus;
  btnSpeichern = ui->btnSpeichern;
  cxGridSendsms = ui->cxGridSendsms;
  AdoptPages(ui->pcDesigned);
  pc->setTabText(0, QStringLiteral("Senden"));
  setWindowTitle(QStringLiteral("SMS senden"));
  // The texts are the operator's own: translation leaves them alone.
  meText->setProperty("NoTranslate", true);
  meMeldung->setProperty("NoTranslate", true);
  cxGridNummern->horizontalHeader()->setStretchLastSection(true);
  cxGridSendsms->horizontalHeader()->setStretchLastSection(true);
  for (QWidget* control : {static_cast<QWidget*>(meText), static_cast<QWidget*>(edUser),
                           static_cast<QWidget*>(edPassword), static_cast<QWidget*>(edSendername),
                           static_cast<QWidget*>(edAccountingUid)})
    BindControlExit(control);

  // Rows go without a question.
  auto* deleteRows = new QAction(cxGridNummern);
  deleteRows->setShortcut(QKeySequence::Delete);
  // Limited to the grid and its children, so Delete in the message text or an account field does
  // not remove rows.
  deleteRows->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  cxGridNummern->addAction(deleteRows);
  connect(deleteRows, &QAction::triggered, this, [this] {
    QList<int> rows;
    for (const QModelIndex& index : cxGridNummern->selectionModel()->selectedRows())
      rows << index.row();
    // Rows are removed from the bottom up: with rows 2 and 5 selected, taking 2 first would turn 5
    // into 4, and the second call would hit the wrong row.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows) cxGridNummern->removeRow(row);
    KeepNewEntryRow();
  });
  connect(cxGridNummern, &QTableWidget::itemChanged, this, [this] { KeepNewEntryRow(); });
  connect(sbSenden, &QPushButton::clicked, this,
          [this] { qdl::guarded([this] { sbSendenClick(); }); });
  connect(btnSpeichern, &QPushButton::clicked, this,
          [this] { qdl::guarded([this] { btnSpeichernClick(); }); });
  connect(pc, &QTabWidget::currentChanged, this, [this] {
    // The protocol is read anew each time its page is opened, so messages sent meanwhile appear.
    if (pc->currentWidget() != tsProtokoll) return;
    qdl::guarded([this] { LoadProtocol(); });
    // The protocol's seven columns run past a window sized for the message.
    qdl::widenWindowForColumns(cxGridSendsms);
  });
  // Comes last because it uses the controls taken over above; inside a constructor the call
  // reaches this class's own FormCreate, not an override in a derived class.
  FormCreate();
}

TfmSendSMS::~TfmSendSMS() = default;

void TfmSendSMS::FormCreate() {
  TfmBaseChecks::FormCreate();
  ClearNumbers();
  pc->setCurrentWidget(tsMaster);
  Sendsms = qdl::createRecord<TSendsms>();
  for (TEnhEdit* edit : {edUser, edPassword, edSendername, edSendernummer, edAccountingUid})
    edit->clear();
  if (OpenIniFiles()) {
    const QString section = QString::fromLatin1(kSmsIniSection);
    edUser->setText(GlobalIniReadString(section, QStringLiteral("User"), QString()));
    // The password is stored scrambled, so reading and writing must both use the scrambled
    // functions; the plain reader would return the stored form.
    edPassword->setText(GlobalIniReadScrambled(section, QStringLiteral("Password"), QString()));
    edSendername->setText(GlobalIniReadString(section, QStringLiteral("Sendername"), QString()));
    edSendernummer->setText(
        GlobalIniReadString(section, QStringLiteral("Sendernummer"), QString()));
    edAccountingUid->setText(GlobalIniReadString(section, QStringLiteral("AccountingUid"),
                                                 QStringLiteral("Quendorlast")));
    CloseIniFiles();
  }
  cbTestmodus->setChecked(false);
  meText->clear();
  meMeldung->clear();
}

void TfmSendSMS::FormShow() {
  TfmBaseChecks::FormShow();
  // The protocol is read when its page shows; its captions widen the window from the start, so
  // that the page does not widen it.
  cxGridSendsms->resizeColumnsToContents();
  qdl::widenWindowForPages(this);
  // Skipped when messages are already shown, so showing the window again does not list the
  // rejected entries twice.
  if (meMeldung->toPlainText().isEmpty()) ShowDropped();
  if (Numbers().isEmpty() && meText->toPlainText().isEmpty())
    meText->setPlaceholderText(QStringLiteral("SMS Text..."));
}

void TfmSendSMS::ClearNumbers() {
  filling_ = true;
  cxGridNummern->setRowCount(0);
  filling_ = false;
  Dropped.clear();
  KeepNewEntryRow();
}

// Passes the model's visible rows one by one to AddNumber, which sorts out unusable and repeated
// numbers. Returns false only when the user stops the run.
bool TfmSendSMS::AddNumbersOfRows(const grid::MemoryModel& model, const QString& mobileField,
                                  const QString& name1Field, const QString& vornameField) {
  const grid::RowStore& store = model.Store();
  const int mobile = store.FieldIndex(mobileField);
  const int name1 = store.FieldIndex(name1Field);
  const int vorname = store.FieldIndex(vornameField);
  const std::vector<int>& rows = model.VisibleRows();
  qdl::ProgressScope progress(
      QCoreApplication::applicationName() + QStringLiteral(" - Telefonnummer lesen"), true);
  progress.SetCount(static_cast<int>(rows.size()));
  for (const int row : rows) {
    // Stopped: no list of some of the numbers, which could pass for all of them.
    if (!progress.Step()) {
      // This also removes entries that were in the grid before the call.
      ClearNumbers();
      return false;
    }
    // The window names those without a mobile number.
    AddNumber(store.Value(row, mobile).toString(),
              (store.Value(row, name1).toString() + u' ' + store.Value(row, vorname).toString())
                  .trimmed());
  }
  return true;
}

void TfmSendSMS::ShowDropped() {
  if (Dropped.isEmpty()) return;
  meMeldung->appendPlainText(QStringLiteral("Nicht in die Liste übernommen:"));
  for (const QString& line : Dropped) meMeldung->appendPlainText(line);
}

// Appends a blank row unless the last one is blank already. A row is blank only if both number and
// name are empty, so a row with just a name gets a new one below it.
void TfmSendSMS::KeepNewEntryRow() {
  if (filling_) return;
  const int rows = cxGridNummern->rowCount();
  if (rows > 0 && smsCellText(cxGridNummern, rows - 1, 0).isEmpty() &&
      smsCellText(cxGridNummern, rows - 1, 1).isEmpty())
    return;
  filling_ = true;
  cxGridNummern->insertRow(rows);
  filling_ = false;
}

// Takes the trimmed first column from top to bottom; the blank entry row and rows with just a name
// are passed over.
QStringList TfmSendSMS::Numbers() const {
  QStringList numbers;
  for (int row = 0; row < cxGridNummern->rowCount(); ++row) {
    const QString number = smsCellText(cxGridNummern, row, 0);
    if (!number.isEmpty()) numbers << number;
  }
  return numbers;
}

// An unusable number, or one already listed, becomes a line in Dropped; anything else becomes a
// row. The grid gets the normalised form, and the search for duplicates compares that form.
void TfmSendSMS::AddNumber(const QString& Number, const QString& DisplayName) {
  const QString number = qdl::normalizeSmsNumber(Number);
  const QString who = DisplayName.trimmed().isEmpty() ? Number.trimmed() : DisplayName.trimmed();
  if (number.isEmpty()) {
    Dropped << (Number.trimmed().isEmpty()
                    ? QStringLiteral("%1: keine Mobilnummer").arg(who)
                    : QStringLiteral("%1: %2 ist keine Mobilnummer").arg(who, Number.trimmed()));
    return;
  }
  for (int row = 0; row < cxGridNummern->rowCount(); ++row) {
    if (smsCellText(cxGridNummern, row, 0) != number) continue;
    const QString first = smsCellText(cxGridNummern, row, 1);
    // The values are given in one arg call, which replaces the markers in a single pass, so a
    // marker-like text inside a name stays as it is.
    Dropped << (first.isEmpty()
                    ? QStringLiteral("%1: Nummer %2 ist schon in der Liste").arg(who, number)
                    : QStringLiteral("%1: Nummer %2 ist schon in der Liste (%3)")
                          .arg(who, number, first));
    return;
  }
  filling_ = true;
  // The new entry goes before the row for new entries.
  int row = cxGridNummern->rowCount();
  // With three rows and a blank last one, row goes from 3 to 2; the entry is inserted at 2 and the
  // blank row moves to 3. Without a blank row the entry goes to the end.
  if (row > 0 && smsCellText(cxGridNummern, row - 1, 0).isEmpty() &&
      smsCellText(cxGridNummern, row - 1, 1).isEmpty())
    --row;
  cxGridNummern->insertRow(row);
  cxGridNummern->setItem(row, 0, new QTableWidgetItem(number));
  cxGridNummern->setItem(row, 1, new QTableWidgetItem(DisplayName));
  filling_ = false;
  KeepNewEntryRow();
}

bool TfmSendSMS::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseChecks::CheckMasterControl(control, interaction)) return false;
  const auto required = [&](bool filled, const char* message) {
    return CheckCondition(filled, control, QString::fromUtf8(message));
  };
  // Trimmed before the test, so spaces and line breaks alone do not count as a message; the
  // account fields below are tested as typed.
  if (control == meText)
    return required(!meText->toPlainText().trimmed().isEmpty(), "Text muss angegeben werden.");
  if (control == edUser)
    return required(!edUser->text().isEmpty(), "Benutzer muss angegeben werden.");
  if (control == edPassword)
    return required(!edPassword->text().isEmpty(), "Passwort muss angegeben werden.");
  if (control == edSendername)
    return required(!edSendername->text().isEmpty(), "Sendername muss angegeben werden.");
  if (control == edAccountingUid)
    return required(!edAccountingUid->text().isEmpty(),
                    "Abrechnungskennung muss angegeben werden.");
  return true;
}

// Pages can be left even with empty required fields; sending and saving check those fields through
// MissingFields.
bool TfmSendSMS::pcChanging(QWidget* /*leaving*/) { return true; }

// Rechecks the given controls without message boxes and returns the stored messages of those that
// failed. The order of the list matters: the first failure decides which page opens and where the
// focus goes.
QStringList TfmSendSMS::MissingFields(std::initializer_list<QWidget*> controls) {
  QStringList missing;
  QWidget* firstMissing = nullptr;
  for (QWidget* control : controls) {
    if (CheckControl(control, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                     qdl::CheckKind::Master))
      continue;
    const auto message = ControlMessages.find(GetControlKey(control));
    if (message != ControlMessages.end()) missing << message->second;
    if (!firstMissing) firstMissing = control;
  }
  if (firstMissing) {
    // The message text is on the first page, the other controls passed in are on the options page.
    // The page is switched first so that the focused control is visible.
    pc->setCurrentWidget(firstMissing == meText ? tsMaster : tsOptionen);
    firstMissing->setFocus();
  }
  return missing;
}

void TfmSendSMS::sbSendenClick() {
  if (QWidget* editor = cxGridNummern->focusWidget(); editor && editor != cxGridNummern)
    cxGridNummern->setFocus();  // posts a pending edit
  // Read after the focus change above, or a number still being typed would be left out.
  const QStringList numbers = Numbers();
  // Whatever is missing is named, and the first missing field gets the focus.
  QStringList missing;
  if (numbers.isEmpty()) missing << QStringLiteral("Es ist keine Nummer angegeben.");
  missing << MissingFields({meText, edUser, edPassword, edSendername, edAccountingUid});
  if (!missing.isEmpty()) {
    qdl::messageDlg(QStringLiteral("Die SMS kann nicht gesendet werden:\n") +
                        missing.join(QStringLiteral("\n")),
                    qdl::MsgDlgType::mtInformation, qdl::mbOK);
    return;
  }
  const QString url = IniDaten.Allgemein.WebserviceUrlSMS.trimmed();
  if (url.isEmpty()) {
    qdl::messageDlg(
        QStringLiteral("SMS Programm nicht konfiguriert") +
            QStringLiteral("\nEs fehlt die Adresse des SMS-Dienstes: der Eintrag "
                           "\"WebserviceUrlSMS\" im Abschnitt [Allgemein] der Datei %1.")
                .arg(GetGlobalIniFileName()),
        qdl::MsgDlgType::mtInformation, qdl::mbOK);
    return;
  }
  pc->setCurrentWidget(tsMaster);
  meMeldung->clear();
  ShowDropped();

  qdl::SmsMessage message;
  message.User = edUser->text();
  message.Password = edPassword->text();
  message.AccountingUid = edAccountingUid->text();
  message.SenderNumber = edSendernummer->text();
  message.SenderName = edSendername->text();
  message.Text = meText->toPlainText();
  message.TestMode = cbTestmodus->isChecked();
  message.Numbers = numbers;
  // The wait cursor lives only inside this lambda, so it is gone before a message box below opens.
  const qdl::SmsAnswer answer = [&] {
    const qdl::WaitCursor wait;
    return qdl::sendSms(url, message, SendTimeoutMs);
  }();

  // There is one answer for the whole request, so a failure is reported for every number and
  // nothing is written to the protocol.
  if (!answer.ok) {
    for (const QString& number : numbers)
      meMeldung->appendPlainText(QStringLiteral("SMS NICHT gesendet an ") + number +
                                 QStringLiteral(": ") + answer.error);
    qdl::messageDlg(QStringLiteral("SMS NICHT gesendet. Bitte die Meldungen kontrollieren."),
                    qdl::MsgDlgType::mtWarning, qdl::mbOK);
    return;
  }
  const QDateTime now = qdl::currentDateTime();
  QStringList unlogged;
  for (const QString& number : numbers) {
    meMeldung->appendPlainText(QStringLiteral("SMS gesendet an ") + number + QStringLiteral(": ") +
                               answer.blockId);
    Sendsms->Reset();
    Sendsms->SENDE_DATUM = now.date();
    Sendsms->SENDE_ZEIT = now.time().toString(QStringLiteral("hh:mm"));
    Sendsms->NUMMER = number;
    Sendsms->TEXT = message.Text;
    Sendsms->RESULTTEXT = answer.blockId;
    Sendsms->SetModified(true);
    // A failed write does not stop the loop: the messages have gone out, so the remaining numbers
    // are still logged and the failures are shown together afterwards.
    if (Sendsms->WriteData() != TBaseResult::bcOK)
      unlogged << number + QStringLiteral(": ") + LastErrorText;
  }
  if (!unlogged.isEmpty())
    qdl::messageDlg(QStringLiteral("Das Protokoll der gesendeten SMS konnte nicht geschrieben "
                                   "werden:\r\n") +
                        unlogged.join(QStringLiteral("\r\n")),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
  qdl::messageDlg(QStringLiteral("SMS gesendet. Bitte die Meldungen kontrollieren."),
                  qdl::MsgDlgType::mtInformation, qdl::mbOK);
}

void TfmSendSMS::btnSpeichernClick() {
  // All fields emptied: the account is no longer used and leaves the installation's settings.
  const std::initializer_list<TEnhEdit*> account{edUser, edPassword, edSendername, edSendernummer,
                                                 edAccountingUid};
  if (std::all_of(account.begin(), account.end(),
                  [](const TEnhEdit* edit) { return edit->text().isEmpty(); })) {
    if (!OpenIniFiles()) return;
    // The result is kept so that the file is closed in either case; success is reported only if
    // erasing and closing both went well.
    const bool erased = GlobalIniEraseSection(QString::fromLatin1(kSmsIniSection));
    // A write that failed was reported where it failed.
    if (CloseIniFiles() && erased)
      qdl::messageDlg(QStringLiteral("Die SMS-Zugangsdaten wurden entfernt, da alle Felder leer "
                                     "sind. Ohne sie kann keine SMS gesendet werden."),
                      qdl::MsgDlgType::mtInformation, qdl::mbOK);
    return;
  }
  // The account as it is to be sent with; the sender number may stay empty.
  const QStringList missing = MissingFields({edUser, edPassword, edSendername, edAccountingUid});
  if (!missing.isEmpty()) {
    qdl::messageDlg(QStringLiteral("Die Einstellungen können nicht gespeichert werden:\n") +
                        missing.join(QStringLiteral("\n")),
                    qdl::MsgDlgType::mtInformation, qdl::mbOK);
    return;
  }
  if (!OpenIniFiles()) return;
  const QString section = QString::fromLatin1(kSmsIniSection);
  bool written = GlobalIniWriteString(section, QStringLiteral("User"), edUser->text());
  // From here on the write call stands before && written, so an earlier failure does not skip the
  // remaining entries, yet one failure is enough to hold back the success message.
  written = qdl::globalIniWriteScrambled(section, QStringLiteral("Password"), edPassword->text()) &&
            written;
  written =
      GlobalIniWriteString(section, QStringLiteral("Sendername"), edSendername->text()) && written;
  written = GlobalIniWriteString(section, QStringLiteral("Sendernummer"), edSendernummer->text()) &&
            written;
  written =
      GlobalIniWriteString(section, QStringLiteral("AccountingUid"), edAccountingUid->text()) &&
      written;
  // CloseIniFiles stands first in the condition so that the file is closed even when a write
  // failed.
  if (CloseIniFiles() && written)
    qdl::messageDlg(QStringLiteral("Die SMS-Zugangsdaten wurden gespeichert."),
                    qdl::MsgDlgType::mtInformation, qdl::mbOK);
}

void TfmSendSMS::LoadProtocol() {
  cxGridSendsms->setRowCount(0);
  auto log = qdl::createRecord<TSendsms>();
  int row = 0;
  // Open goes to the first record and Next to the following one; a false result ends the loop, so
  // an empty protocol leaves the grid without rows.
  for (bool found =
           log->Open(QString(), QStringLiteral("order by SENDE_DATUM, SENDE_ZEIT, NUMMER"));
       found; found = log->Next()) {
    cxGridSendsms->insertRow(row);
    // The order must match the grid's columns, as the index in this list is the column number:
    // NUMMER has index 1 and RESULTTEXT, cut to 500 characters, has index 6.
    const QStringList values{
        QString::number(log->ID), log->NUMMER,     log->SENDE_DATUM.toString(Qt::ISODate),
        log->SENDE_ZEIT,          log->InsertUser, log->TEXT,
        log->RESULTTEXT.left(500)};
    for (int column = 0; column < values.size(); ++column)
      cxGridSendsms->setItem(row, column, new QTableWidgetItem(values[column]));
    ++row;
  }
  log->Close();
  // Each column as wide as what it shows, so that the window can widen for them.
  cxGridSendsms->resizeColumnsToContents();
}

// Blocks the caller until the window is hidden or destroyed, while events go on being handled.
// Delete-on-close is switched off so that closing only hides the window and the caller can still
// read the object.
void TfmSendSMS::ShowModal() {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  // Turns null if the window is destroyed while events are handled; the loop tests it before
  // isVisible, which would otherwise be called on a dead object.
  QPointer<TfmSendSMS> self(this);
  show();
  while (self && isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
}
