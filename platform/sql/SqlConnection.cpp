#include "SqlConnection.h"

namespace db {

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
