#pragma once
// Modal message dialogs of the framework, through an installable service: the user interface
// shows real dialogs, tests script the answers, and without either nothing blocks.

#include <QtCore/QString>

#include <cstdint>
#include <memory>

namespace qdl {

enum class MsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation };

enum MsgDlgButton : std::uint32_t {
  mbYes = 1,
  mbNo = 2,
  mbOK = 4,
  mbCancel = 8,
  mbAbort = 16,
  mbRetry = 32,
};

// Modal and dialog results.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

class MessageDialogService {
 public:
  virtual ~MessageDialogService() = default;
  // Returns the modal result of the pressed button (mrOk, mrCancel, mrYes, mrNo, ...).
  virtual int Show(const QString& text, MsgDlgType type, std::uint32_t buttons) = 0;
  // As Show, with `defaultButton` (one of `buttons`) the one that Enter presses; a service that
  // has no default button to choose shows the dialog as Show does.
  virtual int ShowWithDefault(const QString& text, MsgDlgType type, std::uint32_t buttons,
                              MsgDlgButton /*defaultButton*/) {
    return Show(text, type, buttons);
  }
  // Switches the wait cursor on or off while a window is built.
  virtual void SetWaitCursor(bool) {}
};

void setMessageDialogService(std::shared_ptr<MessageDialogService> service);
MessageDialogService* messageDialogService();

// Shows the dialog. Without a service installed the text goes to the debug log and the answer is
// the cautious one: mrNo where No is offered, else mrCancel, else mrOk.
int messageDlg(const QString& text, MsgDlgType type, std::uint32_t buttons);
// As above, with `defaultButton` the one that Enter presses (a question whose Yes starts
// something large has No there).
int messageDlg(const QString& text, MsgDlgType type, std::uint32_t buttons,
               MsgDlgButton defaultButton);

// The wait cursor for the lifetime of the object.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};
// Whether work under a wait cursor is running (a window does not close under it).
bool waitCursorShown();

}  // namespace qdl
