/*
 * Turns due IDs into decimal strings and the booking date into that day's midnight, or a null
 * QDateTime when invalid, before PostMembershipDues runs.
 */
#include "shell/uDuesPostingJoin.h"

namespace qdl {

void joinDuesPosting() {
  installDuesPosting([](const QList<int>& dueIDs, QString& log, const QDate& bookingDate) {
    QStringList texts;
    texts.reserve(dueIDs.size());
    for (const int id : dueIDs) texts << QString::number(id);
    PostMembershipDues(texts, log,
                       bookingDate.isValid() ? QDateTime(bookingDate, QTime(0, 0)) : QDateTime(),
                       membershipDuesAccess);
  });
}

}  // namespace qdl
