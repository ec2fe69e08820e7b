#pragma once
// Turns the errors of Qt SQL plugins into db::SqlError: the driver's native codes, its text
// with the password taken out, and what the error means, judged by the server's own codes.

#include "platform/sql/QtSqlDialect_p.h"
#include "platform/sql/SqlError.h"

#include <QtSql/QSqlError>

#include <cstdint>
#include <vector>

namespace db::qtsql {

// The numbers in a native error code: one, or several joined by ";" (ODBC, one per record).
std::vector<std::intptr_t> nativeCodes(const QString& nativeErrorCode);

ErrorKind classifyError(Dialect dialect, const std::vector<std::intptr_t>& codes,
                        const QString& text);

// The text with every occurrence of the secret masked.
QString withoutSecret(QString text, const QString& secret);

SqlError toSqlError(const QSqlError& error, Dialect dialect, const QString& password,
                    const QString& statement = {});

}  // namespace db::qtsql
