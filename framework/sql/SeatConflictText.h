#pragma once
// The message for a write that met another seat's write on the same rows (update conflict,
// deadlock, lock conflict or lock time-out): the server's own text ("deadlock | update conflicts
// with concurrent update | concurrent transaction number is ...") means nothing to the operator.

#include "framework/sql/uServerType.h"
#include "platform/sql/SqlError.h"

#include <QtCore/QString>

namespace qdl {

// "Diese Einträge werden gerade an einem anderen Arbeitsplatz <activity>. Bitte versuchen Sie es
// später noch einmal." for such an error, `activity` a past participle ("abgerechnet",
// "verbucht"); empty for any other error.
QString seatConflictText(const db::SqlError& error, const QString& activity,
                         TServerType type = TServerType::stCurrent);

// The same text, or the server's message for any other error.
QString writeErrorText(const db::SqlError& error, const QString& activity,
                       TServerType type = TServerType::stCurrent);

}  // namespace qdl
