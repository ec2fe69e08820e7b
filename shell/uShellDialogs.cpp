#include "shell/uShellDialogs.h"

#include "base/FileDialogFolder.h"
#include "framework/ui/fBase.h"

#include <QtCore/QEvent>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtWidgets/QFileDialog>

namespace qdl {

namespace {
FileDialogHook& fileDialogHook() {
  static FileDialogHook hook;
  return hook;
}

// Ends the modal loop when the window closes or goes.
class CloseWatcher : public QObject {
 public:
  explicit CloseWatcher(QEventLoop& loop) : loop_(loop) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close || event->type() == QEvent::Hide) loop_.quit();
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop& loop_;
};
}  // namespace

void setFileDialogHook(FileDialogHook hook) { fileDialogHook() = std::move(hook); }

QString chooseFile(QWidget* parent, FileDialogKind kind, const QString& title,
                   const QString& filter, const QString& current) {
  if (fileDialogHook()) return fileDialogHook()(kind, title, filter, current);
  const QString start = fileDialogStart(current);
  const QString chosen = kind == FileDialogKind::Save
                             ? QFileDialog::getSaveFileName(parent, title, start, filter)
                             : QFileDialog::getOpenFileName(parent, title, start, filter);
  rememberFileDialogChoice(chosen);
  return chosen;
}

void runModal(TfmBase* form) {
  QEventLoop loop;
  CloseWatcher watcher(loop);
  QPointer<TfmBase> guard(form);
  form->installEventFilter(&watcher);
  QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
  form->setWindowModality(Qt::ApplicationModal);
  form->show();
  // A window that closed itself while it was being shown (or went) needs no loop.
  TfmBase* shown = guard.data();
  if (shown && shown->isVisible()) loop.exec();
  if (TfmBase* still = guard.data()) still->removeEventFilter(&watcher);
}

}  // namespace qdl
