#pragma once
// How a text tells an administrator to type a statement on a Firebird database: in isql without
// the database's triggers. The database's owner may hang code on attaching, on a transaction and
// on DDL, and isql as usually started would run it with SYSDBA's rights.

#include <QtCore/QString>

namespace qdl {

// `word` as a POSIX shell reads it back: in single quotes unless it holds only letters, digits
// and "/:._-".
QString shellWord(const QString& word);
// Whether a line typed at a terminal carries `text` as it stands: no line break, no control or
// format character (a terminal acts on these or shows them not at all).
bool typeable(const QString& text);

// "isql -nodbtriggers -user SYSDBA <database>", with where the password goes: the way to attach
// that a text names before a statement for SYSDBA.
QString triggerFreeSession(const QString& database);

}  // namespace qdl
