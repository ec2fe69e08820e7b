#pragma once
// How Firebird reads a name in a statement, a user name at login too: in double quotes as written
// (a quote doubled), any other in upper case; and how a statement names one exactly.

#include <QtCore/QString>

namespace qdl {

// The most bytes (UTF-8) of a name on Firebird 3: of an account, a table, a view, a routine.
inline constexpr qsizetype kFirebirdIdentifierBytes = 31;

// `name` as the server keeps it: the inside of double quotes, or any other in upper case.
QString storedName(const QString& name);
// The stored `name` in double quotes, each quote doubled: a statement naming it so names exactly
// it, whatever it holds.
QString quotedName(const QString& name);
// The stored `name` as written for storedName to give it back: bare where it reads so.
QString writtenName(const QString& name);

}  // namespace qdl
