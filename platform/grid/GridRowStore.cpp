#include "platform/grid/GridRowStore.h"

#include "platform/grid/GridRowStore_p.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringEncoder>

#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace grid {

void BlockBits::erase(size_t at) {
  const size_t words = words_.size();
  const size_t first = at / 64;
  const quint64 below = (quint64(1) << (at % 64)) - 1;
  for (size_t i = first; i < words; ++i) {
    const quint64 word = words_[i];
    const quint64 carried = i + 1 < words ? (words_[i + 1] & 1) << 63 : 0;
    words_[i] = (i == first ? (word & below) | ((word >> 1) & ~below) : word >> 1) | carried;
  }
  if (--size_ % 64 == 0) words_.pop_back();
}

namespace {
constexpr qint64 kMsPerDay = 86400000;

char* Reallocate(char* bytes, size_t size) {
  char* moved = static_cast<char*>(std::realloc(bytes, size));
  if (!moved) throw std::bad_alloc();
  return moved;
}

FieldKind KindOf(int type) {
  switch (type) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return FieldKind::Int32;
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Long:
      return FieldKind::Int64;
    case QMetaType::Double:
    case QMetaType::Float:
      return FieldKind::Double;
    case QMetaType::Bool:
      return FieldKind::Bool;
    case QMetaType::QDate:
      return FieldKind::Date;
    case QMetaType::QDateTime:
      return FieldKind::DateTime;
    case QMetaType::QTime:
      return FieldKind::Time;
    case QMetaType::QString:
      return FieldKind::Text;
    default:
      return FieldKind::Variant;
  }
}

// The type a field of `kind` holds its values as; none for a field of any type.
int TypeOfKind(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int32:
      return QMetaType::Int;
    case FieldKind::Int64:
      return QMetaType::LongLong;
    case FieldKind::Double:
      return QMetaType::Double;
    case FieldKind::Bool:
      return QMetaType::Bool;
    case FieldKind::Date:
      return QMetaType::QDate;
    case FieldKind::DateTime:
      return QMetaType::QDateTime;
    case FieldKind::Time:
      return QMetaType::QTime;
    case FieldKind::Text:
      return QMetaType::QString;
    case FieldKind::Unknown:
    case FieldKind::Variant:
      break;
  }
  return QMetaType::UnknownType;
}

void Adopt(StoreField& field, FieldKind kind, size_t rows) {
  field.kind = kind;
  switch (kind) {
    case FieldKind::Int32:
    case FieldKind::Bool:
    case FieldKind::Date:
    case FieldKind::Time:
      field.int32s.assign(rows, 0);
      break;
    case FieldKind::Int64:
    case FieldKind::DateTime:
      field.int64s.assign(rows, 0);
      break;
    case FieldKind::Double:
      field.doubles.assign(rows, 0);
      break;
    case FieldKind::Text:
      field.texts.assign(rows, TextRef());
      break;
    case FieldKind::Variant:
    case FieldKind::Unknown:
      field.variants.assign(rows, QVariant());
      break;
  }
}

QString LoadText(const StoreField& field, size_t row) {
  const TextRef& ref = field.texts[row];
  if (ref.length == 0) return QStringLiteral("");
  const TextChunk& chunk = field.chunks[ref.chunk];
  const qsizetype length = ref.length == kOwnChunk ? chunk.used : ref.length;
  return QString::fromUtf8(chunk.bytes.get() + ref.offset, length);
}

QVariant Load(const StoreField& field, size_t row) {
  if (field.nulls[row]) return {};
  switch (field.kind) {
    case FieldKind::Int32:
      return field.int32s[row];
    case FieldKind::Bool:
      return field.int32s[row] != 0;
    case FieldKind::Date:
      return QDate::fromJulianDay(field.int32s[row]);
    case FieldKind::Time:
      return QTime::fromMSecsSinceStartOfDay(field.int32s[row]);
    case FieldKind::Int64:
      return field.int64s[row];
    case FieldKind::DateTime: {
      const qint64 ms = field.int64s[row];
      return QDateTime(QDate::fromJulianDay(ms / kMsPerDay),
                       QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms % kMsPerDay)));
    }
    case FieldKind::Double:
      return field.doubles[row];
    case FieldKind::Text:
      return LoadText(field, row);
    case FieldKind::Variant:
    case FieldKind::Unknown:
      return field.variants.empty() ? QVariant() : field.variants[row];
  }
  return {};
}

void ToVariant(StoreField& field, size_t rows) {
  BlockArray<QVariant> values;
  for (size_t row = 0; row < rows; ++row)
    values.push_back(field.nulls[row] ? QVariant() : Load(field, row));
  field.int32s.clear();
  field.int64s.clear();
  field.doubles.clear();
  field.texts.clear();
  field.chunks.clear();
  field.openChunk = kNoChunk;
  field.variants = std::move(values);
  field.kind = FieldKind::Variant;
}

// Finds `most` bytes for a text and points `ref` at them: in the open chunk, which grows up to a
// full chunk while it is the first; in a fresh chunk; or, for a long text, in a chunk of its own.
char* ReserveText(StoreField& field, TextRef& ref, qsizetype most) {
  const auto need = static_cast<size_t>(most);
  if (need >= kOwnChunk) {
    field.chunks.push_back({});
    TextChunk& own = field.chunks.back();
    own.bytes.reset(Reallocate(nullptr, need));
    own.capacity = static_cast<quint32>(need);
    ref = {static_cast<quint32>(field.chunks.size() - 1), 0, kOwnChunk};
    return own.bytes.get();
  }
  if (field.openChunk != kNoChunk) {
    TextChunk& open = field.chunks[field.openChunk];
    if (open.capacity - open.used < need && open.used + need <= kChunkBytes) {
      const auto capacity = std::min<size_t>(kChunkBytes, std::bit_ceil(open.used + need));
      open.bytes.reset(Reallocate(open.bytes.release(), capacity));
      open.capacity = static_cast<quint32>(capacity);
    }
    if (open.capacity - open.used >= need) {
      ref = {static_cast<quint32>(field.openChunk), static_cast<quint16>(open.used), 0};
      return open.bytes.get() + open.used;
    }
  }
  if (!field.spareChunks.empty()) {
    field.chunks.push_back(std::move(field.spareChunks.back()));
    field.spareChunks.pop_back();
    TextChunk& kept = field.chunks.back();
    kept.used = 0;
    if (kept.capacity < need) {
      const auto capacity = std::max<size_t>(kFirstChunkBytes, std::bit_ceil(need));
      kept.bytes.reset(Reallocate(kept.bytes.release(), capacity));
      kept.capacity = static_cast<quint32>(capacity);
    }
  } else {
    const size_t capacity = field.openChunk == kNoChunk
                                ? std::max<size_t>(kFirstChunkBytes, std::bit_ceil(need))
                                : kChunkBytes;
    field.chunks.push_back({});
    TextChunk& fresh = field.chunks.back();
    fresh.bytes.reset(Reallocate(nullptr, capacity));
    fresh.capacity = static_cast<quint32>(capacity);
  }
  TextChunk& fresh = field.chunks.back();
  field.openChunk = field.chunks.size() - 1;
  ref = {static_cast<quint32>(field.openChunk), 0, 0};
  return fresh.bytes.get();
}

// Writes the pieces as one text into the field's chunks and points `ref` at it (a text not
// empty). The room is the worst case, three bytes per UTF-16 unit, as the encoder asks. Names,
// keys and paths are mostly ASCII: their characters are copied as they stand while the loop
// gathers their bits; only a text with another character has the encoder write it anew.
void WriteText(StoreField& field, TextRef& ref, std::initializer_list<QStringView> pieces) {
  qsizetype size = 0;
  for (const QStringView piece : pieces) size += piece.size();
  char* start = ReserveText(field, ref, 3 * size);
  char* end = start;
  char16_t bits = 0;
  for (const QStringView piece : pieces) {
    const QChar* chars = piece.data();
    for (qsizetype i = 0; i < piece.size(); ++i) {
      const char16_t c = chars[i].unicode();
      bits |= c;
      end[i] = static_cast<char>(c);
    }
    end += piece.size();
  }
  if (bits >= 0x80) {
    // The pieces joined first: a pair of surrogates split between two is one character.
    QString text;
    text.reserve(size);
    for (const QStringView piece : pieces) text.append(piece);
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    end = encoder.appendToBuffer(start, text);
  }
  const auto written = static_cast<quint32>(end - start);
  TextChunk& chunk = field.chunks[ref.chunk];
  if (ref.length == kOwnChunk) {  // room was kept for the worst case
    chunk.bytes.reset(Reallocate(chunk.bytes.release(), written));
    chunk.capacity = chunk.used = written;
  } else {
    ref.length = static_cast<quint16>(written);
    chunk.used += written;
  }
}

void StoreText(StoreField& field, size_t row, bool replacing, const QString& text) {
  TextRef& ref = field.texts[row];
  if (text.isEmpty()) {
    ref = TextRef();
    return;
  }
  if (replacing && ref.length > 0) {  // an edit that fits reuses its place
    TextChunk& chunk = field.chunks[ref.chunk];
    const bool own = ref.length == kOwnChunk;
    const QByteArray utf8 = text.toUtf8();
    const auto size = static_cast<quint32>(utf8.size());
    if (size <= (own ? chunk.used : ref.length)) {
      std::memcpy(chunk.bytes.get() + ref.offset, utf8.constData(), size);
      if (own)
        chunk.used = size;
      else
        ref.length = static_cast<quint16>(size);
      return;
    }
  }
  WriteText(field, ref, {QStringView(text)});
}

// Qt 6 no longer calls a variant that holds an invalid date or time stamp null; the store
// keeps such a value as the null it stands for (its day number is not a day).
bool isNullValue(const QVariant& value, int type) {
  if (value.isNull()) return true;
  switch (type) {
    case QMetaType::QDate:
      return !static_cast<const QDate*>(value.constData())->isValid();
    case QMetaType::QDateTime:
      return !static_cast<const QDateTime*>(value.constData())->isValid();
    default:
      return false;
  }
}

// The value's type is asked once; a text or time stamp is read where the variant holds it
// rather than copied out.
void Store(StoreField& field, size_t rows, size_t row, const QVariant& value) {
  const int type = value.typeId();
  if (isNullValue(value, type)) {
    field.nulls.Set(row, true);
    if (field.kind == FieldKind::Variant) field.variants[row] = QVariant();
    return;
  }
  FieldKind kind = KindOf(type);
  if (field.kind == FieldKind::Unknown)
    Adopt(field, kind == FieldKind::Unknown ? FieldKind::Variant : kind, rows);
  if (field.kind == FieldKind::Int32 && kind == FieldKind::Int64) {
    const qint64 number = value.toLongLong();
    if (number >= std::numeric_limits<qint32>::min() &&
        number <= std::numeric_limits<qint32>::max())
      kind = FieldKind::Int32;
    else {  // widen the field once
      field.int64s.clear();
      for (size_t i = 0; i < field.int32s.size(); ++i) field.int64s.push_back(field.int32s[i]);
      field.int32s.clear();
      field.kind = FieldKind::Int64;
    }
  }
  if (field.kind == FieldKind::Int64 && kind == FieldKind::Int32) kind = FieldKind::Int64;
  if (kind != field.kind && field.kind != FieldKind::Variant) ToVariant(field, rows);
  const bool replacing = !field.nulls[row];
  field.nulls.Set(row, false);
  switch (field.kind) {
    case FieldKind::Int32:
      field.int32s[row] = value.toInt();
      break;
    case FieldKind::Bool:
      field.int32s[row] = value.toBool() ? 1 : 0;
      break;
    case FieldKind::Date:
      field.int32s[row] = static_cast<qint32>(value.toDate().toJulianDay());
      break;
    case FieldKind::Time:
      field.int32s[row] = value.toTime().msecsSinceStartOfDay();
      break;
    case FieldKind::Int64:
      field.int64s[row] = value.toLongLong();
      break;
    case FieldKind::DateTime: {
      const QDateTime& stamp = *static_cast<const QDateTime*>(value.constData());
      field.int64s[row] =
          stamp.date().toJulianDay() * kMsPerDay + stamp.time().msecsSinceStartOfDay();
      break;
    }
    case FieldKind::Double:
      field.doubles[row] = value.toDouble();
      break;
    case FieldKind::Text:
      StoreText(field, row, replacing, *static_cast<const QString*>(value.constData()));
      break;
    case FieldKind::Variant:
    case FieldKind::Unknown:
      field.variants[row] = value;
      break;
  }
}

// Drops the field's values and keeps its storage for the next fill; the kind is learnt anew.
// A shared chunk becomes a spare; a long text's own chunk, larger than a shared one, goes.
void Refill(StoreField& field) {
  field.kind = FieldKind::Unknown;
  field.nulls.reset();
  field.int32s.reset();
  field.int64s.reset();
  field.doubles.reset();
  field.texts.reset();
  field.variants.reset();
  field.spareChunks.clear();  // what the last fill did not need
  for (TextChunk& chunk : field.chunks)
    if (chunk.capacity <= kChunkBytes) field.spareChunks.push_back(std::move(chunk));
  field.chunks.clear();
  field.openChunk = kNoChunk;
}

}  // namespace

RowStore::RowStore() = default;
RowStore::RowStore(const QStringList& fieldNames) { SetFields(fieldNames); }
RowStore::~RowStore() = default;
RowStore::RowStore(RowStore&&) noexcept = default;
RowStore& RowStore::operator=(RowStore&&) noexcept = default;

void RowStore::SetFields(const QStringList& fieldNames) {
  // A refill with the same fields (a folder listed again, a list run anew) writes into the
  // storage of the last fill: freed and taken again, its pages went back to the kernel and were
  // mapped afresh on every refill.
  const bool sameFields =
      !fields_.empty() && fields_.size() == static_cast<size_t>(fieldNames.size()) &&
      std::equal(fields_.begin(), fields_.end(), fieldNames.begin(),
                 [](const StoreField& field, const QString& name) { return field.name == name; });
  if (sameFields) {
    for (StoreField& field : fields_) Refill(field);
    rows_ = 0;
    return;
  }
  fields_.clear();
  fields_.resize(static_cast<size_t>(fieldNames.size()));
  for (qsizetype i = 0; i < fieldNames.size(); ++i)
    fields_[static_cast<size_t>(i)].name = fieldNames[i];
  rows_ = 0;
}

void RowStore::Clear() {
  for (StoreField& field : fields_) {
    const QString name = field.name;
    field = StoreField();
    field.name = name;
  }
  rows_ = 0;
}

int RowStore::FieldCount() const { return static_cast<int>(fields_.size()); }

QString RowStore::FieldName(int field) const { return fields_[static_cast<size_t>(field)].name; }

int RowStore::FieldIndex(const QString& name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

int RowStore::AppendEmptyRow() {
  for (StoreField& field : fields_) {
    field.nulls.push_back(true);
    switch (field.kind) {
      case FieldKind::Int32:
      case FieldKind::Bool:
      case FieldKind::Date:
      case FieldKind::Time:
        field.int32s.push_back(0);
        break;
      case FieldKind::Int64:
      case FieldKind::DateTime:
        field.int64s.push_back(0);
        break;
      case FieldKind::Double:
        field.doubles.push_back(0);
        break;
      case FieldKind::Text:
        field.texts.push_back(TextRef());
        break;
      case FieldKind::Variant:
        field.variants.push_back(QVariant());
        break;
      case FieldKind::Unknown:
        break;
    }
  }
  return rows_++;
}

int RowStore::AppendRow(const QVariantList& values) {
  const int row = AppendEmptyRow();
  const auto count = std::min(static_cast<size_t>(values.size()), fields_.size());
  for (size_t i = 0; i < count; ++i) {
    const QVariant& value = values[static_cast<qsizetype>(i)];
    if (!value.isNull())
      Store(fields_[i], static_cast<size_t>(rows_), static_cast<size_t>(row), value);
  }
  return row;
}

void RowStore::SetValue(int row, int field, const QVariant& value) {
  Store(fields_[static_cast<size_t>(field)], static_cast<size_t>(rows_), static_cast<size_t>(row),
        value);
}

void RowStore::SetValueInKind(int row, int field, const QVariant& value) {
  const int type = TypeOfKind(fields_[static_cast<size_t>(field)].kind);
  if (type == QMetaType::UnknownType || value.isNull() || value.typeId() == type)
    return SetValue(row, field, value);
  QVariant converted = value;
  if (!converted.convert(QMetaType(type))) return SetValue(row, field, value);
  // Nothing may be lost on the way: the converted value must read back as the one given.
  QVariant back = converted;
  const bool kept = back.convert(value.metaType()) && back == value;
  SetValue(row, field, kept ? converted : value);
}

// A field that has its kind and a row that holds no value yet take the value straight; anything
// else (a kind to learn or leave, a value replaced) goes the variant's way.
void RowStore::SetText(int row, int field, std::initializer_list<QStringView> pieces) {
  StoreField& f = fields_[static_cast<size_t>(field)];
  const auto r = static_cast<size_t>(row);
  if (f.kind != FieldKind::Text || !f.nulls[r]) {
    QString text;
    for (const QStringView piece : pieces) text.append(piece);
    Store(f, static_cast<size_t>(rows_), r, text);
    return;
  }
  f.nulls.Set(r, false);
  TextRef& ref = f.texts[r];
  ref = TextRef();
  for (const QStringView piece : pieces)
    if (!piece.isEmpty()) {
      WriteText(f, ref, pieces);
      break;
    }
}

void RowStore::SetInt64(int row, int field, qint64 value) {
  StoreField& f = fields_[static_cast<size_t>(field)];
  const auto r = static_cast<size_t>(row);
  if (f.kind != FieldKind::Int64 || !f.nulls[r]) {
    Store(f, static_cast<size_t>(rows_), r, QVariant(value));
    return;
  }
  f.nulls.Set(r, false);
  f.int64s[r] = value;
}

void RowStore::SetDateTime(int row, int field, const QDateTime& value) {
  StoreField& f = fields_[static_cast<size_t>(field)];
  const auto r = static_cast<size_t>(row);
  if (f.kind != FieldKind::DateTime || !f.nulls[r] || !value.isValid()) {
    Store(f, static_cast<size_t>(rows_), r, QVariant(value));
    return;
  }
  f.nulls.Set(r, false);
  f.int64s[r] = value.date().toJulianDay() * kMsPerDay + value.time().msecsSinceStartOfDay();
}

QVariant RowStore::Value(int row, int field) const {
  return Load(fields_[static_cast<size_t>(field)], static_cast<size_t>(row));
}

bool RowStore::IsNull(int row, int field) const {
  return fields_[static_cast<size_t>(field)].nulls[static_cast<size_t>(row)];
}

bool RowStore::IsNumeric(int field) const {
  const FieldKind kind = fields_[static_cast<size_t>(field)].kind;
  return kind == FieldKind::Int32 || kind == FieldKind::Int64 || kind == FieldKind::Double ||
         kind == FieldKind::Bool;
}

double RowStore::NumberValue(int row, int field) const {
  const StoreField& f = fields_[static_cast<size_t>(field)];
  const size_t r = static_cast<size_t>(row);
  if (f.nulls[r]) return 0;
  switch (f.kind) {
    case FieldKind::Int32:
    case FieldKind::Bool:
      return f.int32s[r];
    case FieldKind::Int64:
      return static_cast<double>(f.int64s[r]);
    case FieldKind::Double:
      return f.doubles[r];
    case FieldKind::Variant:
      return f.variants[r].toDouble();
    default:
      return 0;
  }
}

void RowStore::RemoveRow(int row) {
  const auto at = static_cast<size_t>(row);
  for (StoreField& field : fields_) {
    field.nulls.erase(at);
    if (!field.int32s.empty()) field.int32s.erase(at);
    if (!field.int64s.empty()) field.int64s.erase(at);
    if (!field.doubles.empty()) field.doubles.erase(at);
    if (!field.texts.empty()) field.texts.erase(at);
    if (!field.variants.empty()) field.variants.erase(at);
  }
  --rows_;
}

void RowStore::Squeeze() {
  for (StoreField& field : fields_) {
    field.nulls.squeeze();
    field.int32s.squeeze();
    field.int64s.squeeze();
    field.doubles.squeeze();
    field.texts.squeeze();
    field.variants.squeeze();
    field.chunks.shrink_to_fit();
    field.spareChunks.clear();
    field.spareChunks.shrink_to_fit();
    if (field.openChunk == kNoChunk) continue;
    TextChunk& open = field.chunks[field.openChunk];
    if (open.used > 0 && open.used < open.capacity) {
      open.bytes.reset(Reallocate(open.bytes.release(), open.used));
      open.capacity = open.used;
    }
  }
}

size_t RowStore::MemoryBytes() const {
  size_t bytes = 0;
  for (const StoreField& field : fields_) {
    bytes += field.nulls.Bytes() + field.int32s.Bytes() + field.int64s.Bytes() +
             field.doubles.Bytes() + field.texts.Bytes() + field.variants.Bytes();
    bytes += field.chunks.capacity() * sizeof(TextChunk);
    for (const TextChunk& chunk : field.chunks) bytes += chunk.capacity;
    bytes += field.spareChunks.capacity() * sizeof(TextChunk);
    for (const TextChunk& chunk : field.spareChunks) bytes += chunk.capacity;
  }
  return bytes;
}

void RowStore::AppendRowsOf(db::Statement& statement) {
  const int count = statement.fieldCount();
  while (statement.next()) {
    const int row = AppendEmptyRow();
    for (int field = 0; field < count; ++field) {
      const QVariant& value = statement.valueRef(field);
      if (!value.isNull()) SetValue(row, field, value);
    }
  }
  Squeeze();
}

}  // namespace grid
