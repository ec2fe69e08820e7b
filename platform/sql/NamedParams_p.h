#pragma once
// Named parameters in SQL text: ":NAME" becomes the server's positional "?".

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db {

struct ParsedSql {
  QString sql;               // the text with every parameter replaced by "?"
  QStringList placeholders;  // the name behind each "?", in order (a name may repeat)
  QStringList names;         // each name once, in order of first appearance
};

// Finds ":NAME" (a letter or "_", then letters, digits, "_" or "$") outside string
// literals, quoted identifiers and comments. Names are upper-cased. "::" stands for a
// literal ":" (as in PSQL variables run through a prepared statement).
ParsedSql parseNamedParams(const QString& sql);

}  // namespace db
