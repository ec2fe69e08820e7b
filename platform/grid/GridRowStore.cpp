#include "GridRowStore.h"

#include <QtCore/QDateTime>
#include <limits>

namespace {
constexpr qint64 kMsPerDay = 86400000;
}

void TGridRowStore::SetFields(const QStringList& fieldNames) {
  fields_.clear();
  fields_.resize(static_cast<size_t>(fieldNames.size()));
  for (qsizetype i = 0; i < fieldNames.size(); ++i)
    fields_[static_cast<size_t>(i)].name = fieldNames[i];
  rows_ = 0;
}

void TGridRowStore::Clear() {
  for (Field& field : fields_) {
    const QString name = field.name;
    field = Field();
    field.name = name;
  }
  rows_ = 0;
}

int TGridRowStore::FieldIndex(const QString& name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

TGridRowStore::Kind TGridRowStore::KindOf(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return Kind::Int32;
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Long:
      return Kind::Int64;
    case QMetaType::Double:
    case QMetaType::Float:
      return Kind::Double;
    case QMetaType::Bool:
      return Kind::Bool;
    case QMetaType::QDate:
      return Kind::Date;
    case QMetaType::QDateTime:
      return Kind::DateTime;
    case QMetaType::QTime:
      return Kind::Time;
    case QMetaType::QString:
      return Kind::Text;
    default:
      return Kind::Variant;
  }
}

void TGridRowStore::Adopt(Field& field, Kind kind) {
  const size_t rows = static_cast<size_t>(rows_);
  field.kind = kind;
  switch (kind) {
    case Kind::Int32:
    case Kind::Bool:
    case Kind::Date:
    case Kind::Time:
      field.int32s.assign(rows, 0);
      break;
    case Kind::Int64:
    case Kind::DateTime:
      field.int64s.assign(rows, 0);
      break;
    case Kind::Double:
      field.doubles.assign(rows, 0);
      break;
    case Kind::Text:
      field.texts.assign(rows, TextRef());
      break;
    case Kind::Variant:
    case Kind::Unknown:
      field.variants.assign(rows, QVariant());
      break;
  }
}

void TGridRowStore::ToVariant(Field& field) {
  std::vector<QVariant> values(static_cast<size_t>(rows_));
  for (size_t row = 0; row < values.size(); ++row)
    if (!field.nulls[row]) values[row] = Load(field, row);
  field.int32s = {};
  field.int64s = {};
  field.doubles = {};
  field.texts = {};
  field.textBuffer = {};
  field.variants = std::move(values);
  field.kind = Kind::Variant;
}

void TGridRowStore::Store(Field& field, size_t row, const QVariant& value) {
  if (value.isNull()) {
    field.nulls[row] = true;
    if (field.kind == Kind::Variant) field.variants[row] = QVariant();
    return;
  }
  Kind kind = KindOf(value);
  if (field.kind == Kind::Unknown) Adopt(field, kind == Kind::Unknown ? Kind::Variant : kind);
  if (field.kind == Kind::Int32 && kind == Kind::Int64) {
    const qint64 number = value.toLongLong();
    if (number >= std::numeric_limits<qint32>::min() &&
        number <= std::numeric_limits<qint32>::max())
      kind = Kind::Int32;
    else {  // widen the field once
      field.int64s.assign(field.int32s.begin(), field.int32s.end());
      field.int32s = {};
      field.kind = Kind::Int64;
    }
  }
  if (field.kind == Kind::Int64 && kind == Kind::Int32) kind = Kind::Int64;
  if (kind != field.kind && field.kind != Kind::Variant) ToVariant(field);
  field.nulls[row] = false;
  switch (field.kind) {
    case Kind::Int32:
      field.int32s[row] = value.toInt();
      break;
    case Kind::Bool:
      field.int32s[row] = value.toBool() ? 1 : 0;
      break;
    case Kind::Date:
      field.int32s[row] = static_cast<qint32>(value.toDate().toJulianDay());
      break;
    case Kind::Time:
      field.int32s[row] = value.toTime().msecsSinceStartOfDay();
      break;
    case Kind::Int64:
      field.int64s[row] = value.toLongLong();
      break;
    case Kind::DateTime: {
      const QDateTime stamp = value.toDateTime();
      field.int64s[row] =
          stamp.date().toJulianDay() * kMsPerDay + stamp.time().msecsSinceStartOfDay();
      break;
    }
    case Kind::Double:
      field.doubles[row] = value.toDouble();
      break;
    case Kind::Text: {
      const QByteArray utf8 = value.toString().toUtf8();
      TextRef& ref = field.texts[row];
      if (static_cast<quint32>(utf8.size()) <= ref.length) {
        // an edit that fits reuses its place
        std::copy(utf8.begin(), utf8.end(), field.textBuffer.begin() + ref.start);
      } else {
        if (static_cast<qint64>(field.textBuffer.size()) + utf8.size() >
            std::numeric_limits<quint32>::max()) {
          ToVariant(field);
          field.variants[row] = value;
          return;
        }
        ref.start = static_cast<quint32>(field.textBuffer.size());
        field.textBuffer.append(utf8);
      }
      ref.length = static_cast<quint32>(utf8.size());
      break;
    }
    case Kind::Variant:
    case Kind::Unknown:
      field.variants[row] = value;
      break;
  }
}

QVariant TGridRowStore::Load(const Field& field, size_t row) const {
  if (field.nulls[row]) return {};
  switch (field.kind) {
    case Kind::Int32:
      return field.int32s[row];
    case Kind::Bool:
      return field.int32s[row] != 0;
    case Kind::Date:
      return QDate::fromJulianDay(field.int32s[row]);
    case Kind::Time:
      return QTime::fromMSecsSinceStartOfDay(field.int32s[row]);
    case Kind::Int64:
      return field.int64s[row];
    case Kind::DateTime: {
      const qint64 ms = field.int64s[row];
      return QDateTime(QDate::fromJulianDay(ms / kMsPerDay),
                       QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms % kMsPerDay)));
    }
    case Kind::Double:
      return field.doubles[row];
    case Kind::Text: {
      const TextRef& ref = field.texts[row];
      return QString::fromUtf8(field.textBuffer.constData() + ref.start, ref.length);
    }
    case Kind::Variant:
    case Kind::Unknown:
      return field.variants.empty() ? QVariant() : field.variants[row];
  }
  return {};
}

int TGridRowStore::AppendEmptyRow() {
  for (Field& field : fields_) {
    field.nulls.push_back(true);
    switch (field.kind) {
      case Kind::Int32:
      case Kind::Bool:
      case Kind::Date:
      case Kind::Time:
        field.int32s.push_back(0);
        break;
      case Kind::Int64:
      case Kind::DateTime:
        field.int64s.push_back(0);
        break;
      case Kind::Double:
        field.doubles.push_back(0);
        break;
      case Kind::Text:
        field.texts.push_back(TextRef());
        break;
      case Kind::Variant:
        field.variants.emplace_back();
        break;
      case Kind::Unknown:
        break;
    }
  }
  return rows_++;
}

int TGridRowStore::AppendRow(const QVariantList& values) {
  const int row = AppendEmptyRow();
  for (qsizetype i = 0; i < values.size() && i < FieldCount(); ++i)
    if (!values[i].isNull()) SetValue(row, static_cast<int>(i), values[i]);
  return row;
}

void TGridRowStore::SetValue(int row, int field, const QVariant& value) {
  Store(fields_[static_cast<size_t>(field)], static_cast<size_t>(row), value);
}

QVariant TGridRowStore::Value(int row, int field) const {
  return Load(fields_[static_cast<size_t>(field)], static_cast<size_t>(row));
}

bool TGridRowStore::IsNull(int row, int field) const {
  return fields_[static_cast<size_t>(field)].nulls[static_cast<size_t>(row)];
}

bool TGridRowStore::IsNumeric(int field) const {
  const Kind kind = fields_[static_cast<size_t>(field)].kind;
  return kind == Kind::Int32 || kind == Kind::Int64 || kind == Kind::Double || kind == Kind::Bool;
}

double TGridRowStore::NumberValue(int row, int field) const {
  const Field& f = fields_[static_cast<size_t>(field)];
  const size_t r = static_cast<size_t>(row);
  if (f.nulls[r]) return 0;
  switch (f.kind) {
    case Kind::Int32:
    case Kind::Bool:
      return f.int32s[r];
    case Kind::Int64:
      return static_cast<double>(f.int64s[r]);
    case Kind::Double:
      return f.doubles[r];
    case Kind::Variant:
      return f.variants[r].toDouble();
    default:
      return 0;
  }
}

void TGridRowStore::RemoveRow(int row) {
  const auto at = static_cast<std::ptrdiff_t>(row);
  for (Field& field : fields_) {
    field.nulls.erase(field.nulls.begin() + at);
    if (!field.int32s.empty()) field.int32s.erase(field.int32s.begin() + at);
    if (!field.int64s.empty()) field.int64s.erase(field.int64s.begin() + at);
    if (!field.doubles.empty()) field.doubles.erase(field.doubles.begin() + at);
    if (!field.texts.empty()) field.texts.erase(field.texts.begin() + at);
    if (!field.variants.empty()) field.variants.erase(field.variants.begin() + at);
  }
  --rows_;
}

void TGridRowStore::Squeeze() {
  for (Field& field : fields_) {
    field.nulls.shrink_to_fit();
    field.int32s.shrink_to_fit();
    field.int64s.shrink_to_fit();
    field.doubles.shrink_to_fit();
    field.texts.shrink_to_fit();
    field.variants.shrink_to_fit();
    field.textBuffer.squeeze();
  }
}

size_t TGridRowStore::MemoryBytes() const {
  size_t bytes = 0;
  for (const Field& field : fields_) {
    bytes += field.nulls.capacity() / 8;
    bytes += field.int32s.capacity() * sizeof(qint32);
    bytes += field.int64s.capacity() * sizeof(qint64);
    bytes += field.doubles.capacity() * sizeof(double);
    bytes += field.texts.capacity() * sizeof(TextRef);
    bytes += static_cast<size_t>(field.textBuffer.capacity());
    bytes += field.variants.capacity() * sizeof(QVariant);
  }
  return bytes;
}
