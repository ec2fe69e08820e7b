#pragma once
// Order texts of the search lists: the ORDER BY a list runs, the descending form of a column's
// order expression, and which column a given order belongs to (its sort mark).

#include <QtCore/QString>

namespace qdl {

// "order by " in front of a non-empty order that does not already say it (exact case, as the
// lists write it); an empty order gives `defaultOrder` treated the same way.
QString searchOrderBy(const QString& order, const QString& defaultOrder);

// The order expression turned descending: " Desc" after each of its top-level parts. A comma
// inside parentheses or quotes (a function call, a literal) is no separator.
QString descendingOrder(const QString& order);

// The order text after its "order by ", trimmed; empty for an empty order.
QString orderExpression(const QString& orderBy);

}  // namespace qdl
