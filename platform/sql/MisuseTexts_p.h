#pragma once
// The German texts of the misuse errors both backends raise (ErrorKind::Misuse), and of a call
// refused while the connection is busy (ErrorKind::Busy), each with what the user can do about
// it: a user meets them where a connection was lost, the database no longer holds what a
// statement names, or a call comes while another still waits.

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
// A call refused while the connection still waits for the server's answer to another.
QString stillWaitingText();
// A call refused while the connection's helper still works for another task.
QString busyElsewhereText();

}  // namespace db
