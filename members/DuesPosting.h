#pragma once
// The posting of dues as the dues overview calls it; the shell installs the accounting
// interface's posting at start.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

namespace qdl {

// Posts the paid dues of the IDs into the ledger on the booking date and writes its log.
using DuesPosting =
    std::function<void(const QList<int>& dueIDs, QString& log, const QDate& bookingDate)>;

}  // namespace qdl
