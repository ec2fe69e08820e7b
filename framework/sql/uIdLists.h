#pragma once
// Conditions on a list of keys ("T.ID in (...)") that the server accepts however long the list
// is: servers refuse IN lists beyond a fixed number of values (Firebird 1500, Oracle 1000), so
// the list is split into chunks joined with " or " inside one pair of parentheses:
//   "(T.ID in (1,2,...) or T.ID in (...))"
// An empty list gives a condition that is false ("1 = 0"), never an empty IN list.
// The column comes from the program's own code; values are written by the program, never
// pasted as given (integers in the C locale, texts through quoteSqlValue).

#include "framework/sql/uServerType.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qdl {

// The most values one IN list may hold on the server type.
int maxInListValues(TServerType type = TServerType::stCurrent);

QString buildIdListCondition(const QString& field, const QList<int>& ids,
                             TServerType type = TServerType::stCurrent);
// Text keys, each quoted for the server type.
QString buildIdListCondition(const QString& field, const QStringList& keys,
                             TServerType type = TServerType::stCurrent);

}  // namespace qdl
