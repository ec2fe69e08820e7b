#include "platform/office/uCopyFileStream.h"

#include "base/uDebugLog.h"
#include "base/uMessageDialogs.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {
// Copies in blocks; false at the first short write or read error.
bool copyContent(QFile& source, QFile& target) {
  QByteArray block;
  while (!source.atEnd()) {
    block = source.read(1 << 20);
    if (block.isEmpty() && source.error() != QFileDevice::NoError) return false;
    if (target.write(block) != block.size()) return false;
  }
  return source.error() == QFileDevice::NoError;
}
}  // namespace

bool CopyFileStream(const QString& Source, const QString& Target, bool /*Exclusive*/,
                    qdl::Placing Placing) {
  if (!QFileInfo(Source).isFile()) return false;
  qdl::debugLog(QStringLiteral("Quelldatei"), Source);

  QFile source(Source);
  if (!source.open(QIODevice::ReadOnly)) {
    qdl::messageDlg(QStringLiteral("Die Datei %1 konnte nicht geöffnet werden!").arg(Source),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
    return false;
  }

  const QString folder = QFileInfo(Target).absolutePath();
  if (!QFileInfo(folder).isDir()) {
    qdl::debugLog(QStringLiteral("Verzeichnis zu lange"), folder);
    qdl::messageDlg(
        QStringLiteral("Das Verzeichnis %1 ist zu lang. Datei konnte nicht kopiert werden!")
            .arg(folder),
        qdl::MsgDlgType::mtError, qdl::mbOK);
    return false;
  }

  qdl::debugLog(QStringLiteral("Zieldatei"), Target);
  // Written beside the target and renamed over it at the end: a failed copy leaves the old
  // target as it was, and a copy onto itself keeps its content.
  qdl::ReplacingFile target(Target, Placing);
  const bool copied = target.Open() && copyContent(source, target.File()) && target.Commit();
  if (copied) return true;

  qdl::debugLog(QStringLiteral("Länge Zieldatei"), QString::number(Target.size()));
  qdl::debugLog(QStringLiteral("Kopieren Fehler"), target.ErrorText());
  qdl::messageDlg(
      target.FailureText(QStringLiteral("Die Datei %1 konnte nicht erstellt werden.").arg(Target)),
      qdl::MsgDlgType::mtError, qdl::mbOK);
  return false;
}
