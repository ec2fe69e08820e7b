#pragma once
// Which mail-merge data sources can take a list's WHERE clause, and the clause merged into their
// SQL: a data source qualifies when every table that qualifies a column of the clause is among
// the tables (or longer aliases) of its FROM part.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qdl {

// "where " in front of a clause that does not begin with WHERE (an empty clause stays empty).
QString normalizeMailMergeClause(const QString& clause);

// The names (lower case) that qualify a column in the clause: quoted texts and the characters
// ( ) > < = ! are ignored; each name reaches back from its "." to a blank or the start of the
// text, and only that "name." is taken away before the next one is looked for.
QStringList ExtractWhereTables(const QString& clause);

// The table names and aliases longer than two characters of the SQL's FROM part (lower case).
QStringList ExtractFromTables(const QString& sql);

// Whether every entry of whereTables is in fromTables (any case).
bool AllTablesCovered(const QStringList& whereTables, const QStringList& fromTables);

// The SQL with line breaks as blanks and the clause inserted before its GROUP, HAVING or ORDER
// part (else appended); when the SQL has a WHERE, the clause's own "where" becomes "and".
QString MergeWhereClause(const QString& sql, const QString& clause);

// Whether a data source of this SQL is offered for the clause's tables.
bool mailMergeSourceFits(const QStringList& whereTables, const QString& sql);

}  // namespace qdl
