#pragma once
// Builders of WHERE conditions, WHERE clauses and ORDER BY clauses for the connected server type.
// Values are always quoted so that they stay inside their quotes on every server type.

#include "framework/sql/uServerType.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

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

namespace qdl {

// " where c1 and c2 ..." as the conditions stand, without brackets; empty for none.
QString whereConditions(const QStringList& conditions);
// "field = id", or empty (no condition) for 0.
QString idCondition(const QString& field, int id);
// The billing choice of the printouts ("Drucken": 0 all, 1 only not billed, 2 only billed) as a
// condition on the billed flag `field`; empty for all.
QString billedCondition(const QString& field, int drucken);
// "field like text" (text as typed, its wildcards kept, case folded like the server).
QString likeCondition(const QString& field, const QString& text);
// "field op day" for the day of `date`, without its time.
QString dayCondition(const QString& field, const QString& op, const QDate& date);
// "field >= from" and "field <= to", each day at midnight, for the ends of the period given.
void addDayRangeConditions(QStringList& conditions, const QString& field, const QDate& from,
                           const QDate& to);
// For a helper overview's "how often" choice: keeps to the addresses that stand exactly once
// (`times` 1) or more than `times` - 1 times in the rows of `from` (" FROM <event> <joins
// of its helpers and Adresse>") that meet the conditions given so far; nothing for 0.
void addHelperCountCondition(QStringList& conditions, const QString& from, int times);
// What the participant and helper overviews of an event table share, in their order: the
// event's key like `eventKey`, its start (datum_von) in the period, the participant's status
// (`<event>_teilnehmer.Status` = `status` - 1; none for 0) and the address's key like `addressKey`.
QStringList eventOverviewConditions(const QString& event, const QString& eventKey, const QDate& von,
                                    const QDate& bis, int status, const QString& addressKey);

}  // namespace qdl
