#include "platform/sql/SqlConnection.h"

#include "platform/sql/MisuseTexts_p.h"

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

void Statement::setParamDirection(const QString& name, ParamDirection, QMetaType) {
  throw SqlError(noParameterText(name), ErrorKind::Misuse, {}, 0, sql());
}

QVariant Statement::output(const QString& name) const {
  throw SqlError(noParameterText(name), ErrorKind::Misuse, {}, 0, sql());
}

QVariant Statement::value(const QString& name) const {
  const int index = fieldIndex(name);
  if (index < 0) throw SqlError(noFieldText(name), ErrorKind::Misuse, {}, 0, sql());
  return value(index);
}

const QVariant& Statement::valueRef(int index) const {
  kept_ = value(index);
  return kept_;
}

std::unique_ptr<Statement> StatementPool::take(const QString& sql) {
  // Searched from the most recently given end: a look-up run again is usually among them.
  for (auto it = statements_.rbegin(); it != statements_.rend(); ++it) {
    if ((*it)->sql() == sql) {
      std::unique_ptr<Statement> statement = std::move(*it);
      statements_.erase(std::next(it).base());
      return statement;
    }
  }
  return nullptr;
}

void StatementPool::give(std::unique_ptr<Statement> statement) noexcept {
  if (!statement || !enabled_ || capacity_ == 0 || !statement->isPlainSelect()) return;
  try {
    statement->close();
    statement->clearParams();
    if (statements_.size() >= capacity_) statements_.erase(statements_.begin());
    statements_.push_back(std::move(statement));
  } catch (...) {
    // A statement that cannot be closed is not worth keeping; it goes here.
  }
}

void StatementPool::clear() noexcept {
  // Moved out first: a statement's destructor must not meet a half-cleared list.
  std::vector<std::unique_ptr<Statement>> dropped;
  dropped.swap(statements_);
}

void StatementPool::setEnabled(bool enabled) noexcept {
  enabled_ = enabled;
  if (!enabled) clear();
}

std::unique_ptr<Statement> Connection::preparePooled(const QString& sql) {
  if (std::unique_ptr<Statement> statement = pool_->take(sql)) return statement;
  return prepare(sql);
}

bool isServerDatabase(const QString& database) {
  return database.indexOf(u':') > 0 && !database.startsWith(u'/');
}

}  // namespace db
