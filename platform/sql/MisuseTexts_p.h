#pragma once
// The German texts of the misuse errors both backends raise (ErrorKind::Misuse), each with what
// the user can do about it: a user meets them where a connection was lost or the database no
// longer holds what a statement names.

#include <QtCore/QString>

namespace db {

QString notOpenText();
QString transactionRunningText();
QString noTransactionText();
QString noCursorText();
QString noRowText();
// `name`: the parameter's name.
QString noParameterText(const QString& name);
// `field`: the column's name or number.
QString noFieldText(const QString& field);

}  // namespace db
