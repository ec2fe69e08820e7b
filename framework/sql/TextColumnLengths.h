#pragma once
// The lengths of text columns (and of whole numbers written out), for filter fields that must
// not take more than their column holds: a longer text can match nothing, and past the server's
// limit for a text literal the server refuses the whole query.

#include "platform/sql/SqlConnection.h"

#include <QtCore/QHash>
#include <QtCore/QString>

namespace qdl {

// The most a filter text may hold where its column is unknown: the text and the two "%" of a
// LIKE stay within a literal the server takes (Firebird: 16,383 UTF-8 characters).
inline constexpr int kFilterTextLimit = 16381;

struct TextColumnLengths {
  // CHAR and VARCHAR columns of the table, and whole-number ones as the characters of their
  // least value; upper-case name
  QHash<QString, int> columns;
  int longest = 0;  // the longest text column of the database's own tables
};

// The lengths in characters of `table`'s text columns and the longest of the database. Firebird
// only; empty for other servers and when the server does not answer.
TextColumnLengths textColumnLengths(db::Connection& connection, const QString& table);

// What the filter field named `editName` may hold: the length of the table's column that the
// name gives after its "ed" ("edName1" -> NAME1), else the longest text column of the database,
// never more than kFilterTextLimit.
int filterTextLimit(const TextColumnLengths& lengths, const QString& editName);

}  // namespace qdl
