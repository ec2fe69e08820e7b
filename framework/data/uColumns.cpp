#include "framework/data/uColumns.h"

#include "framework/data/uBase.h"

namespace qdl {

namespace {
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
}  // namespace

ColumnType Column::typeOf(const Member& member) {
  return std::visit(Overloaded{
                        [](int TCustomID::*) { return ColumnType::Integer; },
                        [](qint64 TCustomID::*) { return ColumnType::BigInt; },
                        [](double TCustomID::*) { return ColumnType::Float; },
                        [](bool TCustomID::*) { return ColumnType::Boolean; },
                        [](QString TCustomID::*) { return ColumnType::String; },
                        [](QDate TCustomID::*) { return ColumnType::Date; },
                        [](QDateTime TCustomID::*) { return ColumnType::DateTime; },
                        [](QTime TCustomID::*) { return ColumnType::Time; },
                        [](QByteArray TCustomID::*) { return ColumnType::Blob; },
                    },
                    member);
}

QVariant Column::get(const TCustomID& record) const {
  // The typed constructors: cheaper than fromValue, and snapshots take every column of every row.
  return std::visit([&record](auto member) { return QVariant(record.*member); }, member_);
}

void Column::set(TCustomID& record, const QVariant& value) const {
  std::visit(
      [&record, &value](auto member) {
        using Value = std::remove_reference_t<decltype(record.*member)>;
        // A value of the member's own type (what rows and snapshots mostly hold) is taken as it
        // stands: a null one holds the type's default, which is what a null value clears to.
        record.*member = valueAs<Value>(value);
      },
      member_);
}

void Column::clear(TCustomID& record) const {
  std::visit(
      [&record](auto member) {
        using Value = std::remove_reference_t<decltype(record.*member)>;
        record.*member = Value{};
      },
      member_);
}

namespace {

const Column* findColumn(const TCustomBase& record, const QString& name) {
  for (const Column& column : record.Columns())
    if (column.name().compare(name, Qt::CaseInsensitive) == 0) return &column;
  return nullptr;
}

}  // namespace

QVariant columnValue(const TCustomBase& record, const QString& column) {
  const Column* found = findColumn(record, column);
  return found ? found->get(record) : QVariant();
}

bool setColumnValue(TCustomBase& record, const QString& column, const QVariant& value) {
  const Column* found = findColumn(record, column);
  if (found) found->set(record, value);
  return found != nullptr;
}

}  // namespace qdl
