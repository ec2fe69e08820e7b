#include "framework/ui/uMessageDialogService.h"

#include "base/uComponentTexts.h"
#include "base/uMessageTranslation.h"
#include "framework/ui/CancellableWorkWindow.h"
#include "framework/ui/DialogOwner.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <array>
#include <utility>

namespace {
// The modal results of the two buttons the framework's header does not name.
constexpr int kResultAbort = 3;
constexpr int kResultRetry = 4;

struct DialogButton {
  qdl::MsgDlgButton flag;
  QMessageBox::StandardButton standard;
  // The caption in the program's language: Qt's own is English wherever its translation
  // is not installed or not loaded yet.
  qdl::ComponentText caption;
};

constexpr std::array<DialogButton, 6> kButtons = {{
    {qdl::mbYes, QMessageBox::Yes, qdl::ComponentText::mbYesButton},
    {qdl::mbNo, QMessageBox::No, qdl::ComponentText::mbNoButton},
    {qdl::mbOK, QMessageBox::Ok, qdl::ComponentText::fbOk},
    {qdl::mbCancel, QMessageBox::Cancel, qdl::ComponentText::fbCancel},
    {qdl::mbAbort, QMessageBox::Abort, qdl::ComponentText::mbAbortButton},
    {qdl::mbRetry, QMessageBox::Retry, qdl::ComponentText::mbRetryButton},
}};

int modalResultOf(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Yes:
      return qdl::mrYes;
    case QMessageBox::No:
      return qdl::mrNo;
    case QMessageBox::Ok:
      return qdl::mrOk;
    case QMessageBox::Cancel:
      return qdl::mrCancel;
    case QMessageBox::Abort:
      return kResultAbort;
    case QMessageBox::Retry:
      return kResultRetry;
    default:
      return qdl::mrNone;
  }
}

QMessageBox::Icon iconOf(qdl::MsgDlgType type) {
  switch (type) {
    case qdl::MsgDlgType::mtWarning:
      return QMessageBox::Warning;
    case qdl::MsgDlgType::mtError:
      return QMessageBox::Critical;
    case qdl::MsgDlgType::mtInformation:
      return QMessageBox::Information;
    case qdl::MsgDlgType::mtConfirmation:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QString titleOf(qdl::MsgDlgType type) {
  switch (type) {
    case qdl::MsgDlgType::mtWarning:
      return qdl::translateMessageText(QStringLiteral("Warnung"));
    case qdl::MsgDlgType::mtError:
      return qdl::translateMessageText(QStringLiteral("Fehler"));
    case qdl::MsgDlgType::mtInformation:
      return qdl::translateMessageText(QStringLiteral("Information"));
    case qdl::MsgDlgType::mtConfirmation:
      return qdl::translateMessageText(QStringLiteral("Bestätigen"));
  }
  return {};
}

// The answer of a box closed without a button: the cautious one, as without a service.
int cautiousResult(std::uint32_t buttons) {
  if (buttons & qdl::mbNo) return qdl::mrNo;
  if (buttons & qdl::mbCancel) return qdl::mrCancel;
  if (buttons & qdl::mbAbort) return kResultAbort;
  return qdl::mrOk;
}
}  // namespace

namespace qdl {

QtMessageDialogService::~QtMessageDialogService() {
  while (waitCursorDepth_ > 0) SetWaitCursor(false);
}

int QtMessageDialogService::Show(const QString& text, qdl::MsgDlgType type, std::uint32_t buttons) {
  return ShowWithDefault(text, type, buttons, qdl::MsgDlgButton{});
}

int QtMessageDialogService::ShowWithDefault(const QString& text, qdl::MsgDlgType type,
                                            std::uint32_t buttons,
                                            qdl::MsgDlgButton defaultButton) {
  // Over the window it belongs to. Made on the heap: an owner that goes while the box is open
  // (a window closed by a timer or a reconnect) takes the box with it.
  QPointer<QMessageBox> box =
      new QMessageBox(iconOf(type), titleOf(type), text, QMessageBox::NoButton, dialogOwner());
  if (!(buttons & (mbYes | mbNo | mbOK | mbCancel | mbAbort | mbRetry))) buttons = mbOK;
  for (const DialogButton& shown : kButtons) {
    if (!(buttons & shown.flag)) continue;
    QPushButton* button = box->addButton(shown.standard);
    button->setText(componentText(shown.caption));
    // Without a choice Qt's own: the first button, which takes the focus.
    if (shown.flag == defaultButton) box->setDefaultButton(button);
  }
  // A wait cursor left on by a window being built must not hide the dialog's buttons.
  const bool cursorOverridden = QGuiApplication::overrideCursor() != nullptr;
  if (cursorOverridden) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  box->exec();
  if (cursorOverridden) QGuiApplication::restoreOverrideCursor();
  QAbstractButton* clicked = box ? box->clickedButton() : nullptr;
  const int result = clicked ? modalResultOf(box->standardButton(clicked)) : mrNone;
  delete box.data();
  return result == qdl::mrNone ? cautiousResult(buttons) : result;
}

void QtMessageDialogService::SetWaitCursor(bool on) {
  if (on) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++waitCursorDepth_;
  } else if (waitCursorDepth_ > 0) {
    QGuiApplication::restoreOverrideCursor();
    --waitCursorDepth_;
  }
}

bool QtReconnectPrompt::AskRetry(const QString& message) {
  QtMessageDialogService dialogs;
  return dialogs.Show(message, qdl::MsgDlgType::mtConfirmation, qdl::mbAbort | qdl::mbRetry) ==
         kResultRetry;
}

void installQtDialogServices() {
  qdl::setMessageDialogService(std::make_shared<QtMessageDialogService>());
  setReconnectPrompt(std::make_shared<QtReconnectPrompt>());
  installCancellableWorkWindow();
  trackDialogOwners();
}

}  // namespace qdl
