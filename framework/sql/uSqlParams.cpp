/*
 * Binds typed values to statement parameters by name and reads result fields back, with fixed
 * rules for how NULL maps to plain C++ values. The setters wrap a value in a QVariant, or a typed
 * null, and pass it to setParam. Most field readers fetch a QVariant from the statement and leave
 * the conversion to the overload that takes a bare value. The output-parameter readers pick their
 * source by whether the statement is open, then use the same conversions.
 */
#include "framework/sql/uSqlParams.h"

namespace {

// The null variant still carries its type, so a missing number is bound as a null int and not as
// an untyped value.
template <typename T>
QVariant typedNull() {
  return QVariant(QMetaType::fromType<T>());
}

// A text that must reach the server as '' and not as NULL.
QString nonNullText(const QString& value) {
  // fromLatin1("") gives an empty text that is not null, which a default QString() would not.
  return value.isNull() ? QString::fromLatin1("") : value;
}

}  // namespace

QString LobTypeToText(qdl::LobType type) {
  switch (type) {
    case qdl::LobType::Clob:
      return QStringLiteral("ORACLOB");
    case qdl::LobType::Blob:
      return QStringLiteral("ORABLOB");
    case qdl::LobType::None:
      break;
  }
  return {};
}

qdl::LobType TextToLobType(const QString& text) {
  if (text.compare(u"ORACLOB", Qt::CaseInsensitive) == 0) return qdl::LobType::Clob;
  if (text.compare(u"ORABLOB", Qt::CaseInsensitive) == 0) return qdl::LobType::Blob;
  return qdl::LobType::None;
}

void SetParamDateTime(db::Statement& statement, const QString& name, const QDateTime& value) {
  statement.setParam(name, value.isValid() ? QVariant(value) : typedNull<QDateTime>());
}

void SetParamInteger(db::Statement& statement, const QString& name, int value, bool zeroAsNull,
                     bool nullMarker, TServerType /*type*/) {
  // Each flag acts on its own value only: 0 without zeroAsNull is bound as 0, and kNullMarkerInt
  // without nullMarker as that number.
  const bool isNull = (zeroAsNull && value == 0) || (nullMarker && value == qdl::kNullMarkerInt);
  statement.setParam(name, isNull ? typedNull<int>() : QVariant(value));
}

void SetParamString(db::Statement& statement, const QString& name, const QString& value,
                    bool emptyAsNull, TServerType /*type*/) {
  if (emptyAsNull && value.isEmpty()) {
    statement.setParam(name, typedNull<QString>());
  } else {
    statement.setParam(name, nonNullText(value));
  }
}

void SetParamMemo(db::Statement& statement, const QString& name, const QString& value,
                  TServerType /*type*/) {
  // Text BLOBs, CLOBs and memos all take the text; the backend writes it as the column needs.
  statement.setParam(name, nonNullText(value));
}

void SetParamBoolean(db::Statement& statement, const QString& name, bool value, TServerType type) {
  // Both null flags stay off so that false is bound as 0; zeroAsNull would turn it into NULL.
  SetParamInteger(statement, name, value ? 1 : 0, false, false, type);
}

void SetParamFloat(db::Statement& statement, const QString& name, double value,
                   TServerType /*type*/) {
  statement.setParam(name, value);
}

QDateTime GetFieldDateTime(const QVariant& value) {
  if (value.isNull()) return {};
  // A date without a time reads as midnight of that day.
  if (value.typeId() == QMetaType::QDate) return QDateTime(value.toDate(), QTime(0, 0));
  return value.toDateTime();
}

int GetFieldInteger(const QVariant& value, bool nullMarker) {
  // The marker lets a caller tell NULL from a stored 0, and SetParamInteger with nullMarker turns
  // it back into NULL.
  if (value.isNull()) return nullMarker ? qdl::kNullMarkerInt : 0;
  return value.toInt();
}

QString GetFieldString(const QVariant& value) {
  return value.isNull() ? QString() : value.toString();
}

QDateTime GetFieldDateTime(const db::Statement& statement, const QString& field) {
  return GetFieldDateTime(statement.value(field));
}

int GetFieldInteger(const db::Statement& statement, const QString& field, bool nullMarker) {
  return GetFieldInteger(statement.value(field), nullMarker);
}

bool GetFieldBoolean(const db::Statement& statement, const QString& field) {
  // Only 1 counts as true: NULL reads as 0 and so as false, and 2 or -1 are false too.
  return GetFieldInteger(statement, field) == 1;
}

double GetFieldFloat(const db::Statement& statement, const QString& field) {
  const QVariant value = statement.value(field);
  return value.isNull() ? 0.0 : value.toDouble();
}

QString GetFieldString(const db::Statement& statement, const QString& field) {
  return GetFieldString(statement.value(field));
}

QString GetFieldMemo(const db::Statement& statement, const QString& field) {
  const QVariant value = statement.value(field);
  if (value.isNull()) return {};
  // A binary BLOB that holds text was written as UTF-8.
  if (value.typeId() == QMetaType::QByteArray) return QString::fromUtf8(value.toByteArray());
  return value.toString();
}

// A call whose outputs come as a row is still open on it (Firebird); else they were bound.
int GetParamInteger(const db::Statement& statement, const QString& name) {
  // Neither branch passes nullMarker, so a NULL output reads as 0.
  return statement.isOpen() ? GetFieldInteger(statement, name)
                            : GetFieldInteger(statement.output(name));
}

QString GetParamString(const db::Statement& statement, const QString& name) {
  return statement.isOpen() ? GetFieldString(statement, name)
                            : GetFieldString(statement.output(name));
}
