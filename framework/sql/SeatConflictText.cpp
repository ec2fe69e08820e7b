#include "framework/sql/SeatConflictText.h"

#include "framework/sql/uSqlErrors.h"

namespace qdl {

QString seatConflictText(const db::SqlError& error, const QString& activity, TServerType type) {
  if (!isRecordConflictError(error, type)) return {};
  return QStringLiteral(
             "Diese Einträge werden gerade an einem anderen Arbeitsplatz %1. Bitte versuchen Sie "
             "es später noch einmal.")
      .arg(activity);
}

QString writeErrorText(const db::SqlError& error, const QString& activity, TServerType type) {
  const QString conflict = seatConflictText(error, activity, type);
  return conflict.isEmpty() ? error.message() : conflict;
}

}  // namespace qdl
