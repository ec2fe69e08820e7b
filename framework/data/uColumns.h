#pragma once
// The column list of a table: each column named once with the member that holds it, its type
// and its flags. The list drives the SELECT, INSERT and UPDATE texts, reading, binding,
// snapshots and XML of a record class, so no class copies or binds its columns by hand.

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>

#include <cstdint>
#include <initializer_list>
#include <variant>
#include <vector>

class TCustomBase;
class TCustomID;

namespace qdl {

enum class ColumnType { Integer, BigInt, Float, Boolean, String, Date, DateTime, Time, Blob };

class Column {
 public:
  enum Flag : std::uint32_t {
    NoFlags = 0,
    ZeroAsNull = 1,   // integer 0 is stored as NULL (references to other tables)
    EmptyAsNull = 2,  // empty text is stored as NULL
    NullMarker = 4,   // integer kNullMarkerInt stands for NULL
    Memo = 8,         // text large object (BLOB SUB_TYPE TEXT / CLOB)
    ReadOnly = 16,    // read with the row but never written (joined or computed columns)
  };

  // Members of TCustomID-derived classes, seen through the base (a valid pointer-to-member
  // conversion as long as the object really is of the declaring class).
  using Member = std::variant<int TCustomID::*, qint64 TCustomID::*, double TCustomID::*,
                              bool TCustomID::*, QString TCustomID::*, QDate TCustomID::*,
                              QDateTime TCustomID::*, QTime TCustomID::*, QByteArray TCustomID::*>;

  // `xmlName`: the element name in XML snapshots when it is not the column name.
  template <class Record, class Value>
  Column(const char* name, Value Record::*member, std::uint32_t flags = NoFlags,
         const char* xmlName = nullptr)
      : name_(QString::fromLatin1(name).toUpper()),
        xmlName_(xmlName ? QString::fromLatin1(xmlName) : name_),
        member_(static_cast<Value TCustomID::*>(member)),
        type_(typeOf(member_)),
        flags_(flags) {}

  const QString& name() const { return name_; }
  const QString& xmlName() const { return xmlName_; }
  ColumnType type() const { return type_; }
  std::uint32_t flags() const { return flags_; }
  bool has(Flag flag) const { return (flags_ & flag) != 0; }
  const Member& member() const { return member_; }

  QVariant get(const TCustomID& record) const;
  // Takes a value of any convertible type; a null QVariant clears the member.
  void set(TCustomID& record, const QVariant& value) const;
  void clear(TCustomID& record) const;

 private:
  static ColumnType typeOf(const Member& member);

  QString name_;
  QString xmlName_;
  Member member_;
  ColumnType type_;
  std::uint32_t flags_;
};

using ColumnList = std::vector<Column>;

// A value as a `Value`: taken as it stands when it holds one (records and snapshots keep each
// column in its own type), converted otherwise; a null value gives the type's default.
template <class Value>
Value valueAs(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<Value>())
    return *static_cast<const Value*>(value.constData());
  return value.isNull() ? Value{} : value.value<Value>();
}

// A column of a record by name (any case), for records made by class name whose type the caller
// does not know: a null QVariant when the record's list has no such column.
QVariant columnValue(const TCustomBase& record, const QString& column);
// False when the record's list has no such column.
bool setColumnValue(TCustomBase& record, const QString& column, const QVariant& value);

}  // namespace qdl
