#pragma once
// The rows a grid holds, kept column by column in compact typed arrays: a grid of 100,000 rows
// must not cost a QVariant per cell. Each field learns its type from its first non-null value;
// a field whose values do not fit that type falls back to QVariant storage.
//
// The arrays and the text live in fixed blocks, so a growing store never copies or frees a large
// array: large allocations are mapped and unmapped one by one, and that costs more than the rows.

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <initializer_list>
#include <vector>

namespace db {
class Statement;
}

namespace grid {

struct StoreField;  // GridRowStore_p.h

class RowStore {
 public:
  RowStore();
  explicit RowStore(const QStringList& fieldNames);
  ~RowStore();
  RowStore(RowStore&&) noexcept;
  RowStore& operator=(RowStore&&) noexcept;

  // Drops all rows and fields.
  void SetFields(const QStringList& fieldNames);
  void Clear();  // drops the rows, keeps the fields

  int FieldCount() const;
  QString FieldName(int field) const;
  int FieldIndex(const QString& name) const;  // case-insensitive; -1 when absent
  int RowCount() const { return rows_; }

  // Appends a row of FieldCount() values (missing values are NULL); returns its number.
  int AppendRow(const QVariantList& values);
  // Appends an empty row and fills it field by field (the cursor path, without a QVariantList).
  int AppendEmptyRow();
  void SetValue(int row, int field, const QVariant& value);
  // As SetValue for a value that comes from elsewhere than the rows read (a saved record's):
  // one that the field's kind holds without loss is stored as that kind (a number's text in a
  // column of numbers), so that the column keeps its kind, its alignment and its order.
  void SetValueInKind(int row, int field, const QVariant& value);
  // As SetValue with a QString, a qint64 or a QDateTime, without a variant for each value (a
  // list the program fills itself): the text is its pieces joined.
  void SetText(int row, int field, std::initializer_list<QStringView> pieces);
  void SetInt64(int row, int field, qint64 value);
  void SetDateTime(int row, int field, const QDateTime& value);
  QVariant Value(int row, int field) const;
  bool IsNull(int row, int field) const;
  // A number for sums: integers, floats and booleans; 0 for anything else.
  double NumberValue(int row, int field) const;
  bool IsNumeric(int field) const;

  void RemoveRow(int row);
  // Gives back the spare capacity of the arrays (after the last row of a result came in).
  void Squeeze();
  // Appends every remaining row of the cursor, its fields in the store's order, then squeezes.
  void AppendRowsOf(db::Statement& statement);
  // Bytes held by the arrays and text buffers (capacity, not size).
  size_t MemoryBytes() const;

 private:
  std::vector<StoreField> fields_;
  int rows_ = 0;
};

}  // namespace grid
