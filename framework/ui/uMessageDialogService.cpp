#include "framework/ui/uMessageDialogService.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <array>
#include <utility>

#include "base/uMessageTranslation.h"

namespace {
// The modal results of the two buttons the framework's header does not name.
constexpr int kResultAbort = 3;
constexpr int kResultRetry = 4;

constexpr std::array<std::pair<TMsgDlgButton, QMessageBox::StandardButton>, 6> kButtons = {{
    {mbYes, QMessageBox::Yes},
    {mbNo, QMessageBox::No},
    {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel},
    {mbAbort, QMessageBox::Abort},
    {mbRetry, QMessageBox::Retry},
}};

int modalResultOf(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Yes:
      return mrYes;
    case QMessageBox::No:
      return mrNo;
    case QMessageBox::Ok:
      return mrOk;
    case QMessageBox::Cancel:
      return mrCancel;
    case QMessageBox::Abort:
      return kResultAbort;
    case QMessageBox::Retry:
      return kResultRetry;
    default:
      return mrNone;
  }
}

QMessageBox::Icon iconOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning:
      return QMessageBox::Warning;
    case TMsgDlgType::mtError:
      return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
      return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QString titleOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning:
      return TranslateMessageText(QStringLiteral("Warnung"));
    case TMsgDlgType::mtError:
      return TranslateMessageText(QStringLiteral("Fehler"));
    case TMsgDlgType::mtInformation:
      return TranslateMessageText(QStringLiteral("Information"));
    case TMsgDlgType::mtConfirmation:
      return TranslateMessageText(QStringLiteral("Bestätigen"));
  }
  return {};
}

// The answer of a box closed without a button: the cautious one, as without a service.
int cautiousResult(std::uint32_t buttons) {
  if (buttons & mbNo) return mrNo;
  if (buttons & mbCancel) return mrCancel;
  if (buttons & mbAbort) return kResultAbort;
  return mrOk;
}
}  // namespace

namespace qdl {

QtMessageDialogService::~QtMessageDialogService() {
  while (waitCursorDepth_ > 0) SetWaitCursor(false);
}

int QtMessageDialogService::Show(const QString& text, TMsgDlgType type, std::uint32_t buttons) {
  QMessageBox box(iconOf(type), titleOf(type), text, QMessageBox::NoButton,
                  QApplication::activeWindow());
  for (const auto& [flag, standard] : kButtons)
    if (buttons & flag) box.addButton(standard);
  if (box.buttons().isEmpty()) box.addButton(QMessageBox::Ok);
  // A wait cursor left on by a window being built must not hide the dialog's buttons.
  const bool cursorOverridden = QGuiApplication::overrideCursor() != nullptr;
  if (cursorOverridden) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  if (cursorOverridden) QGuiApplication::restoreOverrideCursor();
  const auto* clicked = box.clickedButton();
  if (!clicked) return cautiousResult(buttons);
  const int result = modalResultOf(box.standardButton(box.clickedButton()));
  return result == mrNone ? cautiousResult(buttons) : result;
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
  return dialogs.Show(message, TMsgDlgType::mtConfirmation, mbAbort | mbRetry) == kResultRetry;
}

void installQtDialogServices() {
  SetMessageDialogService(std::make_shared<QtMessageDialogService>());
  setReconnectPrompt(std::make_shared<QtReconnectPrompt>());
}

}  // namespace qdl
