#pragma once
// Builders of WHERE conditions, WHERE clauses and ORDER BY clauses for the connected server type.
// Values are always quoted so that they stay inside their quotes on every server type.

#include "framework/sql/uServerType.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace qdl {

// Upper case exactly as the server's upper() folds (German sharp s stays one character).
QString sqlUpperCase(const QString& text);

// Quotes a text value for SQL on the server type: apostrophes doubled (MySQL also doubles
// backslashes).
QString quoteSqlValue(const QString& value, TServerType type = TServerType::stCurrent);

}  // namespace qdl

QString BuildSqlCondition(const QString& field, const QString& op, const QString& value,
                          bool fieldFolded, bool caseSensitive,
                          TServerType type = TServerType::stCurrent);
QString BuildSqlConditionInt(const QString& field, const QString& op, qint64 value,
                             TServerType type = TServerType::stCurrent);
QString BuildSqlConditionDate(const QString& field, const QString& op, const QDateTime& value,
                              bool withTime, TServerType type = TServerType::stCurrent);
QString BuildSqlConditionFloat(const QString& field, const QString& op, double value);
QString BuildSqlEqualsText(const QString& field, const QString& value);
QString BuildSqlEqualsInt(const QString& field, qint64 value);
QString BuildSqlEqualsDate(const QString& field, const QDateTime& value, bool withTime);

QString BuildWhereClause(const QString& part1, const QString& part2 = {}, const QString& part3 = {},
                         const QString& part4 = {});
QString BuildOrderByClause(const QString& part1, const QString& part2 = {},
                           const QString& part3 = {}, const QString& part4 = {});
