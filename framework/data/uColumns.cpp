#include "framework/data/uColumns.h"

#include "framework/data/uBase.h"

namespace {
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
}  // namespace

TColumnType TColumn::typeOf(const Member& member) {
  return std::visit(Overloaded{
                        [](int TCustomID::*) { return TColumnType::Integer; },
                        [](qint64 TCustomID::*) { return TColumnType::BigInt; },
                        [](double TCustomID::*) { return TColumnType::Float; },
                        [](bool TCustomID::*) { return TColumnType::Boolean; },
                        [](QString TCustomID::*) { return TColumnType::String; },
                        [](QDate TCustomID::*) { return TColumnType::Date; },
                        [](QDateTime TCustomID::*) { return TColumnType::DateTime; },
                        [](QTime TCustomID::*) { return TColumnType::Time; },
                        [](QByteArray TCustomID::*) { return TColumnType::Blob; },
                    },
                    member);
}

QVariant TColumn::get(const TCustomID& record) const {
  // The typed constructors: cheaper than fromValue, and snapshots take every column of every row.
  return std::visit([&record](auto member) { return QVariant(record.*member); }, member_);
}

void TColumn::set(TCustomID& record, const QVariant& value) const {
  std::visit(
      [&record, &value](auto member) {
        using Value = std::remove_reference_t<decltype(record.*member)>;
        record.*member = value.isNull() ? Value{} : value.value<Value>();
      },
      member_);
}

void TColumn::clear(TCustomID& record) const {
  std::visit(
      [&record](auto member) {
        using Value = std::remove_reference_t<decltype(record.*member)>;
        record.*member = Value{};
      },
      member_);
}
