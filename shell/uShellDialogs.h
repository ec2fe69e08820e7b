#pragma once
// File dialogs through an installable service (tests answer them) and the modal run of the
// shell's dialogs, which are windows of the form framework.

#include <QtCore/QString>

#include <functional>

class QWidget;
class TfmBase;

namespace qdl {

enum class FileDialogKind { Open, Save };

// Returns the chosen file, or empty when the operator cancelled.
using FileDialogHook = std::function<QString(FileDialogKind kind, const QString& title,
                                             const QString& filter, const QString& current)>;
// An empty function restores the Qt file dialog.
void setFileDialogHook(FileDialogHook hook);
QString chooseFile(QWidget* parent, FileDialogKind kind, const QString& title,
                   const QString& filter, const QString& current);

// Shows the window application-modal and returns once it is closed.
void runModal(TfmBase* form);

}  // namespace qdl
