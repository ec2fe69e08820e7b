#pragma once
// How a text tells an administrator to type a statement on a Firebird database: in isql without
// the database's triggers. The database's owner may hang code on attaching, on a transaction and
// on DDL, and isql as usually started would run it with SYSDBA's rights. And how its prose names
// what the owner named.

#include <QtCore/QString>

namespace qdl {

// `word` as a POSIX shell reads it back: in single quotes unless it holds only letters, digits
// and "/:._-".
QString shellWord(const QString& word);
// Whether a line typed at a terminal carries `text` as it stands: no line break, no control or
// format character (a terminal acts on these or shows them not at all).
bool typeable(const QString& text);
// A name from the database as a text's prose shows it: quoted as a statement names it, each
// character that typeable() rejects written as \u001B (\U000E0001 past 16 bits), so that no
// name acts on a terminal or breaks a message's line.
QString shownName(const QString& name);

// "isql -nodbtriggers -user SYSDBA <database>", with where the password goes: the way to attach
// that a text names before a statement for SYSDBA.
QString triggerFreeSession(const QString& database);

}  // namespace qdl
