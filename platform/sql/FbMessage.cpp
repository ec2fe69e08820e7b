#include "platform/sql/FbClient_p.h"
#include "platform/sql/FbMessage_p.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlError.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace db::fb {
namespace {

constexpr unsigned kCharSetOctets = 1;
constexpr unsigned kCharSetUtf8 = 4;
constexpr unsigned kMaxVarcharBytes = 32765;
constexpr unsigned kBlobSegmentBytes = 32768;

template <class T>
T readAt(const std::vector<unsigned char>& buffer, unsigned offset) {
  T value;
  std::memcpy(&value, buffer.data() + offset, sizeof(T));
  return value;
}

template <class T>
void writeAt(std::vector<unsigned char>& buffer, unsigned offset, const T& value) {
  std::memcpy(buffer.data() + offset, &value, sizeof(T));
}

bool isIntegerType(int typeId) {
  switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

// How one parameter travels in the message.
enum class Wire { KeepNull, Blob, Text, Octets, BigInt, Double, Boolean, Date, Time, Timestamp };

Wire wireFor(const QVariant& value, unsigned declaredType) {
  if (isNullValue(value)) return Wire::KeepNull;
  if (declaredType == SQL_BLOB) return Wire::Blob;
  const int typeId = value.typeId();
  // Firebird converts neither numbers to BOOLEAN nor BOOLEAN to numbers: follow the column.
  if (declaredType == SQL_BOOLEAN && (typeId == QMetaType::Bool || isIntegerType(typeId)))
    return Wire::Boolean;
  if (typeId == QMetaType::Bool) return Wire::BigInt;
  if (isIntegerType(typeId)) return Wire::BigInt;
  switch (typeId) {
    case QMetaType::Double:
    case QMetaType::Float:
      return Wire::Double;
    case QMetaType::QDate:
      return Wire::Date;
    case QMetaType::QTime:
      return Wire::Time;
    case QMetaType::QDateTime:
      return Wire::Timestamp;
    case QMetaType::QByteArray:
      return Wire::Octets;
    default:
      return Wire::Text;
  }
}

ISC_DATE encodeDate(const QDate& date) {
  return util()->encodeDate(static_cast<unsigned>(date.year()), static_cast<unsigned>(date.month()),
                            static_cast<unsigned>(date.day()));
}

ISC_TIME encodeTime(const QTime& time) {
  // Firebird counts fractions of a second in 1/10000.
  return util()->encodeTime(
      static_cast<unsigned>(time.hour()), static_cast<unsigned>(time.minute()),
      static_cast<unsigned>(time.second()), static_cast<unsigned>(time.msec()) * 10);
}

ISC_QUAD writeBlob(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                   const QByteArray& data) {
  Status status;
  ISC_QUAD id{};
  Firebird::IBlob* blob = attachment->createBlob(&status, transaction, &id, 0, nullptr);
  try {
    for (qsizetype done = 0; done < data.size(); done += kBlobSegmentBytes) {
      const auto chunk =
          static_cast<unsigned>(std::min<qsizetype>(kBlobSegmentBytes, data.size() - done));
      blob->putSegment(&status, chunk, data.constData() + done);
    }
    blob->close(&status);  // releases the interface
  } catch (...) {
    QuietStatus quiet;
    blob->cancel(&quiet);
    if (quiet.failed()) blob->release();
    throw;
  }
  return id;
}

QByteArray readBlob(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                    ISC_QUAD id) {
  Status status;
  Firebird::IBlob* blob = attachment->openBlob(&status, transaction, &id, 0, nullptr);
  QByteArray data;
  try {
    std::vector<char> segment(kBlobSegmentBytes);
    for (;;) {
      unsigned length = 0;
      const int result =
          blob->getSegment(&status, static_cast<unsigned>(segment.size()), segment.data(), &length);
      if (result == Firebird::IStatus::RESULT_NO_DATA) break;
      data.append(segment.data(), length);
    }
    blob->close(&status);
  } catch (...) {
    blob->release();
    throw;
  }
  // An empty blob is an empty value: only a NULL column reads as null, so that '' written back
  // stays ''.
  if (data.isNull()) data = QByteArray("", 0);
  return data;
}

QString trimPadding(QString text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == u' ') --end;
  text.truncate(end);
  return text;
}

QVariant scaled(qint64 value, int scale) {
  return static_cast<double>(value) / std::pow(10.0, -scale);
}

}  // namespace

namespace {

// Texts of columns up to this many bytes travel at the column's length, longer ones at their own:
// a message of a long column's length would be cleared and copied for every row.
constexpr unsigned kSteadyTextBytes = 4096;

bool isTextType(unsigned type) {
  const unsigned plain = type & ~1u;
  return plain == SQL_TEXT || plain == SQL_VARYING;
}

// The metadata for `wires` and `lengths`, and where each value lies; `layout` changes only when
// all of it was had.
void buildLayout(Firebird::IMessageMetadata* parameters, std::vector<unsigned char>&& wires,
                 std::vector<unsigned>&& lengths, InputLayout& layout) {
  Status status;
  const auto count = static_cast<unsigned>(wires.size());
  Ref<Firebird::IMetadataBuilder> builder(parameters->getBuilder(&status));
  for (unsigned i = 0; i < count; ++i) {
    const unsigned declaredType = layout.declaredTypes[i];
    auto setSimple = [&](unsigned type, unsigned length) {
      builder->setType(&status, i, type | 1);
      builder->setSubType(&status, i, 0);
      builder->setScale(&status, i, 0);
      builder->setLength(&status, i, length);
    };
    switch (static_cast<Wire>(wires[i])) {
      case Wire::KeepNull:
      case Wire::Blob:
        builder->setType(&status, i, declaredType | 1);
        break;
      case Wire::Text:
      case Wire::Octets:
        setSimple(SQL_VARYING, lengths[i]);
        builder->setCharSet(
            &status, i, static_cast<Wire>(wires[i]) == Wire::Text ? kCharSetUtf8 : kCharSetOctets);
        break;
      case Wire::BigInt:
        setSimple(SQL_INT64, sizeof(ISC_INT64));
        break;
      case Wire::Double:
        setSimple(SQL_DOUBLE, sizeof(double));
        break;
      case Wire::Boolean:
        setSimple(SQL_BOOLEAN, sizeof(FB_BOOLEAN));
        break;
      case Wire::Date:
        setSimple(SQL_TYPE_DATE, sizeof(ISC_DATE));
        break;
      case Wire::Time:
        setSimple(SQL_TYPE_TIME, sizeof(ISC_TIME));
        break;
      case Wire::Timestamp:
        setSimple(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
        break;
    }
  }
  Ref<Firebird::IMessageMetadata> metadata(builder->getMetadata(&status));
  std::vector<unsigned> offsets(count);
  std::vector<unsigned> nullOffsets(count);
  for (unsigned i = 0; i < count; ++i) {
    offsets[i] = metadata->getOffset(&status, i);
    nullOffsets[i] = metadata->getNullOffset(&status, i);
  }
  const unsigned messageLength = metadata->getMessageLength(&status);
  layout.wires = std::move(wires);
  layout.lengths = std::move(lengths);
  layout.metadata = std::move(metadata);
  layout.offsets = std::move(offsets);
  layout.nullOffsets = std::move(nullOffsets);
  layout.messageLength = messageLength;
}

}  // namespace

InputMessage buildInputMessage(Firebird::IAttachment* attachment,
                               Firebird::ITransaction* transaction,
                               Firebird::IMessageMetadata* parameters,
                               const std::vector<QVariant>& values, InputLayout& layout) {
  if (!layout.described) {
    Status status;
    const unsigned count = parameters->getCount(&status);
    std::vector<unsigned> types(count);
    std::vector<unsigned> lengths(count);
    for (unsigned i = 0; i < count; ++i) {
      types[i] = parameters->getType(&status, i);
      lengths[i] = parameters->getLength(&status, i);
    }
    layout.declaredTypes = std::move(types);
    layout.declaredLengths = std::move(lengths);
    layout.described = true;
  }
  const std::size_t count = layout.declaredTypes.size();
  std::vector<unsigned char> wires(count);
  std::vector<unsigned> lengths(count, 0);
  std::vector<QByteArray> bytes(count);
  for (std::size_t i = 0; i < count; ++i) {
    const QVariant& value = values.at(i);
    const Wire wire = wireFor(value, layout.declaredTypes[i]);
    wires[i] = static_cast<unsigned char>(wire);
    if (wire != Wire::Text && wire != Wire::Octets) continue;
    bytes[i] = wire == Wire::Text ? value.toString().toUtf8() : value.toByteArray();
    if (bytes[i].size() > static_cast<qsizetype>(kMaxVarcharBytes))
      throw SqlError(QStringLiteral("Parameter %1 holds %2 bytes, more than a VARCHAR takes")
                         .arg(i + 1)
                         .arg(bytes[i].size()),
                     ErrorKind::Other);
    unsigned length = std::max(static_cast<unsigned>(bytes[i].size()), 1u);
    if (isTextType(layout.declaredTypes[i]) && layout.declaredLengths[i] <= kSteadyTextBytes)
      length = std::max(length, layout.declaredLengths[i]);
    lengths[i] = length;
  }
  if (!layout.metadata || wires != layout.wires || lengths != layout.lengths)
    buildLayout(parameters, std::move(wires), std::move(lengths), layout);

  InputMessage message;
  message.metadata = layout.metadata.get();
  message.buffer.assign(layout.messageLength, 0);
  std::vector<unsigned char>& buffer = message.buffer;
  for (std::size_t i = 0; i < count; ++i) {
    const QVariant& value = values.at(i);
    const unsigned offset = layout.offsets[i];
    const auto wire = static_cast<Wire>(layout.wires[i]);
    const ISC_SHORT isNull = wire == Wire::KeepNull ? -1 : 0;
    writeAt(buffer, layout.nullOffsets[i], isNull);
    switch (wire) {
      case Wire::KeepNull:
        break;
      case Wire::Blob: {
        const QByteArray data = value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                                        : value.toString().toUtf8();
        writeAt(buffer, offset, writeBlob(attachment, transaction, data));
        break;
      }
      case Wire::Text:
      case Wire::Octets: {
        writeAt(buffer, offset, static_cast<ISC_USHORT>(bytes[i].size()));
        std::memcpy(buffer.data() + offset + sizeof(ISC_USHORT), bytes[i].constData(),
                    static_cast<size_t>(bytes[i].size()));
        break;
      }
      case Wire::BigInt:
        writeAt(buffer, offset, static_cast<ISC_INT64>(value.toLongLong()));
        break;
      case Wire::Double:
        writeAt(buffer, offset, value.toDouble());
        break;
      case Wire::Boolean:
        writeAt(buffer, offset, static_cast<FB_BOOLEAN>(value.toBool() ? FB_TRUE : FB_FALSE));
        break;
      case Wire::Date:
        writeAt(buffer, offset, encodeDate(value.toDate()));
        break;
      case Wire::Time:
        writeAt(buffer, offset, encodeTime(value.toTime()));
        break;
      case Wire::Timestamp: {
        const QDateTime dateTime = value.toDateTime();
        ISC_TIMESTAMP stamp{encodeDate(dateTime.date()), encodeTime(dateTime.time())};
        writeAt(buffer, offset, stamp);
        break;
      }
    }
  }
  return message;
}

std::vector<OutputColumn> describeOutput(Firebird::IMessageMetadata* metadata) {
  Status status;
  std::vector<OutputColumn> columns;
  const unsigned count = metadata->getCount(&status);
  columns.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    OutputColumn column;
    column.name = QString::fromUtf8(metadata->getAlias(&status, i));
    if (column.name.isEmpty()) column.name = QString::fromUtf8(metadata->getField(&status, i));
    column.type = metadata->getType(&status, i);
    column.subType = metadata->getSubType(&status, i);
    column.scale = metadata->getScale(&status, i);
    column.charSet = metadata->getCharSet(&status, i);
    column.length = metadata->getLength(&status, i);
    column.offset = metadata->getOffset(&status, i);
    column.nullOffset = metadata->getNullOffset(&status, i);
    columns.push_back(column);
  }
  return columns;
}

void decodeRow(const std::vector<OutputColumn>& columns, const std::vector<unsigned char>& buffer,
               Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
               std::vector<QVariant>& row) {
  row.clear();
  row.reserve(columns.size());
  for (const OutputColumn& column : columns) {
    if (readAt<ISC_SHORT>(buffer, column.nullOffset) != 0) {
      row.emplace_back();
      continue;
    }
    const auto* data = reinterpret_cast<const char*>(buffer.data() + column.offset);
    switch (column.type) {
      case SQL_TEXT:
        if (column.charSet == kCharSetOctets)
          row.emplace_back(QByteArray(data, column.length));
        else
          row.emplace_back(trimPadding(QString::fromUtf8(data, column.length)));
        break;
      case SQL_VARYING: {
        const auto length = readAt<ISC_USHORT>(buffer, column.offset);
        const char* text = data + sizeof(ISC_USHORT);
        if (column.charSet == kCharSetOctets)
          row.emplace_back(QByteArray(text, length));
        else
          row.emplace_back(QString::fromUtf8(text, length));
        break;
      }
      case SQL_SHORT: {
        const auto value = readAt<ISC_SHORT>(buffer, column.offset);
        row.push_back(column.scale < 0 ? scaled(value, column.scale) : QVariant(int{value}));
        break;
      }
      case SQL_LONG: {
        const auto value = readAt<ISC_LONG>(buffer, column.offset);
        row.push_back(column.scale < 0 ? scaled(value, column.scale)
                                       : QVariant(static_cast<int>(value)));
        break;
      }
      case SQL_INT64: {
        const auto value = readAt<ISC_INT64>(buffer, column.offset);
        row.push_back(column.scale < 0 ? scaled(value, column.scale)
                                       : QVariant(static_cast<qlonglong>(value)));
        break;
      }
      case SQL_FLOAT:
        row.emplace_back(static_cast<double>(readAt<float>(buffer, column.offset)));
        break;
      case SQL_DOUBLE:
      case SQL_D_FLOAT:
        row.emplace_back(readAt<double>(buffer, column.offset));
        break;
      case SQL_BOOLEAN:
        row.emplace_back(readAt<FB_BOOLEAN>(buffer, column.offset) != FB_FALSE);
        break;
      case SQL_TYPE_DATE: {
        unsigned year = 0, month = 0, day = 0;
        util()->decodeDate(readAt<ISC_DATE>(buffer, column.offset), &year, &month, &day);
        row.emplace_back(
            QDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)));
        break;
      }
      case SQL_TYPE_TIME: {
        unsigned hours = 0, minutes = 0, seconds = 0, fractions = 0;
        util()->decodeTime(readAt<ISC_TIME>(buffer, column.offset), &hours, &minutes, &seconds,
                           &fractions);
        row.emplace_back(QTime(static_cast<int>(hours), static_cast<int>(minutes),
                               static_cast<int>(seconds), static_cast<int>(fractions / 10)));
        break;
      }
      case SQL_TIMESTAMP: {
        const auto stamp = readAt<ISC_TIMESTAMP>(buffer, column.offset);
        unsigned year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0, fractions = 0;
        util()->decodeDate(stamp.timestamp_date, &year, &month, &day);
        util()->decodeTime(stamp.timestamp_time, &hours, &minutes, &seconds, &fractions);
        row.emplace_back(
            QDateTime(QDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)),
                      QTime(static_cast<int>(hours), static_cast<int>(minutes),
                            static_cast<int>(seconds), static_cast<int>(fractions / 10))));
        break;
      }
      case SQL_BLOB: {
        const QByteArray bytes =
            readBlob(attachment, transaction, readAt<ISC_QUAD>(buffer, column.offset));
        if (column.subType == 1)
          row.emplace_back(QString::fromUtf8(bytes));
        else
          row.emplace_back(bytes);
        break;
      }
      case SQL_NULL:
        row.emplace_back();
        break;
      default:
        throw SqlError(
            QStringLiteral("Die Spalte %1 hat einen Datentyp, den das Programm nicht lesen kann "
                           "(Typ %2). Bitte lassen Sie die Spalte in der Abfrage weg "
                           "oder wandeln Sie sie mit cast in einen Text um.")
                .arg(column.name)
                .arg(column.type),
            ErrorKind::Misuse);
    }
  }
}

}  // namespace db::fb
