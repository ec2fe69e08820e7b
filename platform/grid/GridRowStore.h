#pragma once
// The rows a grid holds, kept column by column in compact typed arrays: a grid of 100,000 rows
// must not cost a QVariant per cell. Each field learns its type from its first non-null value;
// a field whose values do not fit that type falls back to QVariant storage.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <cstdint>
#include <vector>

class TGridRowStore {
 public:
  TGridRowStore() = default;
  explicit TGridRowStore(const QStringList& fieldNames) { SetFields(fieldNames); }

  // Drops all rows and fields.
  void SetFields(const QStringList& fieldNames);
  void Clear();  // drops the rows, keeps the fields

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  QString FieldName(int field) const { return fields_[static_cast<size_t>(field)].name; }
  int FieldIndex(const QString& name) const;  // case-insensitive; -1 when absent
  int RowCount() const { return rows_; }

  // Appends a row of FieldCount() values (missing values are NULL); returns its number.
  int AppendRow(const QVariantList& values);
  // Appends an empty row and fills it field by field (the cursor path, without a QVariantList).
  int AppendEmptyRow();
  void SetValue(int row, int field, const QVariant& value);
  QVariant Value(int row, int field) const;
  bool IsNull(int row, int field) const;
  // A number for sums: integers, floats and booleans; 0 for anything else.
  double NumberValue(int row, int field) const;
  bool IsNumeric(int field) const;

  void RemoveRow(int row);
  // Gives back the spare capacity of the arrays (after the last row of a result came in).
  void Squeeze();
  // Bytes held by the arrays and text buffers (capacity, not size).
  size_t MemoryBytes() const;

 private:
  enum class Kind { Unknown, Int32, Int64, Double, Bool, Date, DateTime, Time, Text, Variant };
  struct TextRef {
    quint32 start = 0;
    quint32 length = 0;
  };
  struct Field {
    QString name;
    Kind kind = Kind::Unknown;
    std::vector<bool> nulls;
    std::vector<qint32> int32s;   // Int32, Bool, Date (Julian day), Time (ms)
    std::vector<qint64> int64s;   // Int64, DateTime (ms since Julian day 0)
    std::vector<double> doubles;  // Double
    std::vector<TextRef> texts;   // Text, as UTF-8 in `textBuffer`
    QByteArray textBuffer;
    std::vector<QVariant> variants;  // Variant
  };

  static Kind KindOf(const QVariant& value);
  void Adopt(Field& field, Kind kind);
  void ToVariant(Field& field);
  void Store(Field& field, size_t row, const QVariant& value);
  QVariant Load(const Field& field, size_t row) const;

  std::vector<Field> fields_;
  int rows_ = 0;
};
