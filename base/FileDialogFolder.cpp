#include "base/FileDialogFolder.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <mutex>

namespace qdl {

namespace {

std::mutex& lastFolderMutex() {
  static std::mutex mutex;
  return mutex;
}

QString& lastFolder() {
  static QString folder;
  return folder;
}

}  // namespace

QString fileDialogFolder() {
  {
    std::lock_guard lock(lastFolderMutex());
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir()) return lastFolder();
  }
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return QDir(documents).absolutePath();
  return QDir::homePath();
}

QString fileDialogStart(const QString& proposed) {
  if (proposed.isEmpty()) return fileDialogFolder();
  if (QDir::isAbsolutePath(proposed)) return proposed;
  return QDir(fileDialogFolder()).filePath(proposed);
}

void rememberFileDialogChoice(const QString& chosen) {
  if (chosen.isEmpty()) return;
  const QFileInfo info(chosen);
  const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
  std::lock_guard lock(lastFolderMutex());
  lastFolder() = folder;
}

void resetFileDialogFolder() {
  std::lock_guard lock(lastFolderMutex());
  lastFolder().clear();
}

}  // namespace qdl
