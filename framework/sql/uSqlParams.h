#pragma once
// Typed binding of statement parameters and reading of result fields, by name.

#include "framework/sql/uServerType.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace qdl {

// Stands for NULL in the integer routines when their null-marker flag is set.
inline constexpr int kNullMarkerInt = -2147483647;

// Large-object types of INSERT and UPDATE parameters.
enum class LobType : int { Clob = 0, Blob = 1, None = 2 };

}  // namespace qdl

QString LobTypeToText(qdl::LobType type);         // "ORACLOB", "ORABLOB", ""
qdl::LobType TextToLobType(const QString& text);  // case-insensitive; None otherwise

// A null or invalid date-time binds NULL (the original's "not after 0").
void SetParamDateTime(db::Statement& statement, const QString& name, const QDateTime& value);
void SetParamInteger(db::Statement& statement, const QString& name, int value,
                     bool zeroAsNull = false, bool nullMarker = false,
                     TServerType type = TServerType::stCurrent);
void SetParamString(db::Statement& statement, const QString& name, const QString& value,
                    bool emptyAsNull = false, TServerType type = TServerType::stCurrent);
void SetParamMemo(db::Statement& statement, const QString& name, const QString& value,
                  TServerType type = TServerType::stCurrent);
void SetParamBoolean(db::Statement& statement, const QString& name, bool value,
                     TServerType type = TServerType::stCurrent);
void SetParamFloat(db::Statement& statement, const QString& name, double value,
                   TServerType type = TServerType::stCurrent);

// NULL reads as a null QDateTime, 0, false, 0.0 or an empty text (or kNullMarkerInt with the flag).
QDateTime GetFieldDateTime(const db::Statement& statement, const QString& field);
int GetFieldInteger(const db::Statement& statement, const QString& field, bool nullMarker = false);
bool GetFieldBoolean(const db::Statement& statement, const QString& field);
double GetFieldFloat(const db::Statement& statement, const QString& field);
QString GetFieldString(const db::Statement& statement, const QString& field);
QString GetFieldMemo(const db::Statement& statement, const QString& field);
// The same readings of a value already taken from the row (a null QVariant for NULL).
QDateTime GetFieldDateTime(const QVariant& value);
int GetFieldInteger(const QVariant& value, bool nullMarker = false);
QString GetFieldString(const QVariant& value);
// Output parameters of a stored procedure: Firebird returns them as the statement's one row
// (read while it is open), Oracle binds them as outputs (read after execute()).
int GetParamInteger(const db::Statement& statement, const QString& name);
QString GetParamString(const db::Statement& statement, const QString& name);
