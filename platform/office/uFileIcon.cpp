/*
 * Finds the MIME type by extension, then its theme icon, else the generic one.
 */
#include "platform/office/uFileIcon.h"

#include <QtCore/QMimeDatabase>

QIcon GetFileIcon(const QString& FileName) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(FileName, QMimeDatabase::MatchExtension);
  return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
}
