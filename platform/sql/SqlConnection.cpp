#include "platform/sql/SqlConnection.h"

namespace db {

bool isNullValue(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return true;
  switch (value.typeId()) {
    case QMetaType::QString:
      return value.toString().isNull();
    case QMetaType::QByteArray:
      return value.toByteArray().isNull();
    case QMetaType::QDate:
      return !value.toDate().isValid();
    case QMetaType::QTime:
      return !value.toTime().isValid();
    case QMetaType::QDateTime:
      return !value.toDateTime().isValid();
    default:
      return false;
  }
}

bool Statement::hasParam(const QString& name) const {
  return paramNames().contains(name.toUpper());
}

QVariant Statement::value(const QString& name) const {
  const int index = fieldIndex(name);
  if (index < 0)
    throw SqlError(QStringLiteral("The statement has no field %1").arg(name), ErrorKind::Misuse, {},
                   0, sql());
  return value(index);
}

}  // namespace db
