/*
 * Asks for a booking date and hands it, with a fixed list of due IDs, to a callback whose log it
 * then shows. The constructor builds the controls and ends with FormCreate, which proposes the
 * date kept in the local ini file. A click on the button checks the page, stores the date as the
 * next proposal and runs the callback. ShowModal returns once the window is no longer visible.
 */
#include "members/fBuchenMitgliedsbeitraege.h"

#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniFiles.h"
#include "framework/ui/uEnhEdit.h"

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>

namespace buchenmitgliedsbeitraege {
// FormCreate reads and sbBuchenClick writes under this section and key; if the two differed, the
// last date would not be proposed again.
const char kSection[] = "Buchenmitgliedsbeitrag";
const char kKey[] = "Buchungsdatum";
}  // namespace buchenmitgliedsbeitraege

namespace buchen = buchenmitgliedsbeitraege;

TfmBuchenMitgliedsbeitraege::TfmBuchenMitgliedsbeitraege(QList<int> dueIDs, Posting posting,
                                                         QWidget* parent)
    : TfmBaseChecks(parent), dueIDs_(std::move(dueIDs)), posting_(std::move(posting)) {
  setObjectName(QStringLiteral("fmBuchenMitgliedsbeitraege"));
  setWindowTitle(QStringLiteral("Verbuchen Mitgliedsbeiträge"));
  auto* content = new QWidget;
  auto* layout = new QGridLayout(content);
  Label1 = new QLabel(QStringLiteral("Buchungsdatum"), content);
  Label1->setObjectName(QStringLiteral("Label1"));
  edBuchungsdatum = new TEnhEdit(content);
  edBuchungsdatum->setObjectName(QStringLiteral("edBuchungsdatum"));
  edBuchungsdatum->SetCheckMode(CheckEdit::cDate);
  edBuchungsdatum->SetButtonVisible(true);
  Label1->setBuddy(edBuchungsdatum);
  laInfo = new QLabel(content);
  laInfo->setObjectName(QStringLiteral("laInfo"));
  // Counts the member, because the parameter dueIDs has been moved from by now.
  laInfo->setText(QStringLiteral("Es wurden ") + QString::number(dueIDs_.size()) +
                  QStringLiteral(" Fälligkeiten zum Verbuchen ausgewählt!"));
  Label2 = new QLabel(QStringLiteral("Fehler"), content);
  Label2->setObjectName(QStringLiteral("Label2"));
  meError = new QPlainTextEdit(content);
  meError->setObjectName(QStringLiteral("meError"));
  meError->setLineWrapMode(QPlainTextEdit::NoWrap);
  meError->setReadOnly(true);
  layout->addWidget(Label1, 0, 0);
  layout->addWidget(edBuchungsdatum, 0, 1);
  layout->addWidget(laInfo, 1, 0, 1, 2);
  layout->addWidget(Label2, 2, 0, 1, 2);
  layout->addWidget(meError, 3, 0, 1, 2);
  layout->setRowStretch(3, 1);
  SetMasterContent(content);
  sbBuchen = new QToolButton(paButton);
  sbBuchen->setObjectName(QStringLiteral("sbBuchen"));
  sbBuchen->setText(QStringLiteral("&Buchen"));
  // Puts the button directly before sbAbort. If sbAbort were not in the layout, indexOf would give
  // -1 and insertWidget would append at the end.
  if (auto* buttons = qobject_cast<QBoxLayout*>(paButton->layout()))
    buttons->insertWidget(buttons->indexOf(sbAbort), sbBuchen);
  connect(sbBuchen, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbBuchenClick(); }); });
  BindControlExit(edBuchungsdatum);
  // Comes last because FormCreate writes into edBuchungsdatum. Called from the constructor, it
  // runs this class's version even for a derived class.
  FormCreate();
}

TfmBuchenMitgliedsbeitraege::~TfmBuchenMitgliedsbeitraege() = default;

void TfmBuchenMitgliedsbeitraege::FormCreate() {
  TfmBaseChecks::FormCreate();
  EditMode = TEditMode::emNew;
  // If the ini files cannot be opened, no date is proposed and the user has to enter one.
  if (OpenIniFiles()) {
    const QDateTime today(qdl::currentDateTime().date(), QTime(0, 0));
    const QString section = QString::fromLatin1(buchen::kSection);
    const QString key = QString::fromLatin1(buchen::kKey);
    // A missing key is written with today, as the proposal it gives.
    if (LocalIniReadString(section, key, QString()).isEmpty())
      LocalIniWriteDateTime(section, key, today);
    edBuchungsdatum->SetDateValue(LocalIniReadDateTime(section, key, today).date());
    CloseIniFiles();
  }
}

// The page check calls this for its controls; the date field passes if it holds a valid date.
bool TfmBuchenMitgliedsbeitraege::CheckMasterControl(QWidget* control,
                                                     qdl::Interaction interaction) {
  bool ok = TfmBaseChecks::CheckMasterControl(control, interaction);
  if (control == edBuchungsdatum)
    ok = CheckCondition(edBuchungsdatum->GetDateValue().isValid(), control,
                        QStringLiteral("Buchungsdatum darf nicht leer sein."));
  return ok;
}

void TfmBuchenMitgliedsbeitraege::sbBuchenClick() {
  // The page as it stands now, not as it was when a field was last left.
  ClearCheckResults();
  // The check runs silently, so that one message stands for whatever failed on the page.
  if (!CheckMasterControls(tsMaster, qdl::Interaction::Silent)) {
    qdl::messageDlg(QStringLiteral("Bitte kontrollieren Sie die angegeben Daten!"),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  // The date is stored before the posting runs, so it is proposed next time even if the posting
  // throws.
  const QDate date = edBuchungsdatum->GetDateValue();
  if (OpenIniFiles()) {
    LocalIniWriteDateTime(QString::fromLatin1(buchen::kSection), QString::fromLatin1(buchen::kKey),
                          QDateTime(date, QTime(0, 0)));
    CloseIniFiles();
  }
  // The callback fills the log by reference. Its text replaces the former one, so a second click
  // shows the latest posting alone.
  QString log;
  if (posting_) posting_(dueIDs_, log, date);
  meError->setPlainText(log);
}

void TfmBuchenMitgliedsbeitraege::ShowModal() {
  // The caller may hold the dialog as a local variable, as acVerbuchenExecute does; deletion on
  // close would then destroy an object that Qt does not own.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  // Becomes null if the dialog is destroyed while events are processed, so the loop ends without
  // touching a dead object. Between events the loop sleeps instead of spinning.
  QPointer<TfmBuchenMitgliedsbeitraege> self(this);
  show();
  while (self && isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
}
