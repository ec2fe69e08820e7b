#pragma once
// The rows a grid holds, kept column by column in compact typed arrays: a grid of 100,000 rows
// must not cost a QVariant per cell. Each field learns its type from its first non-null value;
// a field whose values do not fit that type falls back to QVariant storage.
//
// The arrays and the text live in fixed blocks, so a growing store never copies or frees a large
// array: large allocations are mapped and unmapped one by one, and that costs more than the rows.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace db {
class Statement;
}

namespace grid {

class RowStore {
 public:
  RowStore() = default;
  explicit RowStore(const QStringList& fieldNames) { SetFields(fieldNames); }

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
  // Appends every remaining row of the cursor, its fields in the store's order, then squeezes.
  void AppendRowsOf(db::Statement& statement);
  // Bytes held by the arrays and text buffers (capacity, not size).
  size_t MemoryBytes() const;

 private:
  // An array in blocks of kBlockRows items. Only the first block grows by doubling, so a store
  // of a few rows stays small; later blocks are allocated whole and never move.
  template <typename T>
  class BlockArray {
   public:
    static constexpr size_t kBlockRows = 4096;
    static constexpr size_t kFirstBlockRows = 16;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return blocks_[i / kBlockRows][i % kBlockRows]; }
    const T& operator[](size_t i) const { return blocks_[i / kBlockRows][i % kBlockRows]; }

    void push_back(T value) {
      if (size_ == capacity_) Grow();
      (*this)[size_++] = std::move(value);
    }
    void pop_back() { (*this)[--size_] = T(); }
    void assign(size_t count, const T& value) {
      clear();
      for (size_t i = 0; i < count; ++i) push_back(value);
    }
    void clear() {
      blocks_.clear();
      size_ = 0;
      capacity_ = lastCapacity_ = 0;
    }
    // Shifts the items after `at` down by one, across block borders.
    void erase(size_t at) {
      for (size_t block = at / kBlockRows, slot = at % kBlockRows;; ++block, slot = 0) {
        T* items = blocks_[block].get();
        const size_t used = std::min(kBlockRows, size_ - block * kBlockRows);
        std::move(items + slot + 1, items + used, items + slot);
        if ((block + 1) * kBlockRows >= size_) break;
        items[used - 1] = std::move(blocks_[block + 1][0]);
      }
      pop_back();
    }
    // Drops unused blocks and trims the last one to its items.
    void squeeze() {
      const size_t needed = (size_ + kBlockRows - 1) / kBlockRows;
      if (needed < blocks_.size()) {
        blocks_.resize(needed);
        lastCapacity_ = needed == 0 ? 0 : kBlockRows;
        capacity_ = needed * kBlockRows;
      }
      blocks_.shrink_to_fit();
      if (needed == 0) return;
      const size_t used = size_ - (needed - 1) * kBlockRows;
      if (used < lastCapacity_) Resize(used);
    }
    size_t Bytes() const {
      return capacity_ * sizeof(T) + blocks_.capacity() * sizeof(std::unique_ptr<T[]>);
    }

   private:
    void Grow() {
      if (!blocks_.empty() && lastCapacity_ < kBlockRows)
        Resize(std::min(kBlockRows, lastCapacity_ * 2));
      else {
        lastCapacity_ = blocks_.empty() ? kFirstBlockRows : kBlockRows;
        blocks_.push_back(std::make_unique_for_overwrite<T[]>(lastCapacity_));
        capacity_ += lastCapacity_;
      }
    }
    // Moves the last block into one of `capacity` items.
    void Resize(size_t capacity) {
      auto block = std::make_unique_for_overwrite<T[]>(capacity);
      const size_t used = size_ - (blocks_.size() - 1) * kBlockRows;
      std::move(blocks_.back().get(), blocks_.back().get() + used, block.get());
      blocks_.back() = std::move(block);
      capacity_ = capacity_ - lastCapacity_ + capacity;
      lastCapacity_ = capacity;
    }

    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t size_ = 0;
    size_t capacity_ = 0;
    size_t lastCapacity_ = 0;  // items the last block holds room for
  };

  // One bit per row, in 64-bit words held in blocks.
  class BlockBits {
   public:
    bool operator[](size_t i) const { return (words_[i / 64] >> (i % 64)) & 1; }
    void Set(size_t i, bool on);
    void push_back(bool on);
    void erase(size_t at);
    void squeeze() { words_.squeeze(); }
    size_t Bytes() const { return words_.Bytes(); }

   private:
    BlockArray<quint64> words_;
    size_t size_ = 0;
  };

  // Text is UTF-8 in chunks of kChunkBytes; a text never spans two chunks, and a text too long
  // for a chunk gets one of its own (`length` kOwnChunk: the chunk's `used` is its length).
  struct TextRef {
    quint32 chunk = 0;
    quint16 offset = 0;
    quint16 length = 0;
  };
  struct FreeBytes {
    void operator()(char* bytes) const { std::free(bytes); }
  };
  struct TextChunk {
    std::unique_ptr<char, FreeBytes> bytes;
    quint32 capacity = 0;
    quint32 used = 0;
  };
  static constexpr quint32 kChunkBytes = 65536;
  static constexpr quint32 kFirstChunkBytes = 256;
  static constexpr quint16 kOwnChunk = 0xFFFF;
  static constexpr size_t kNoChunk = SIZE_MAX;

  enum class Kind { Unknown, Int32, Int64, Double, Bool, Date, DateTime, Time, Text, Variant };
  struct Field {
    QString name;
    Kind kind = Kind::Unknown;
    BlockBits nulls;
    BlockArray<qint32> int32s;   // Int32, Bool, Date (Julian day), Time (ms)
    BlockArray<qint64> int64s;   // Int64, DateTime (ms since Julian day 0)
    BlockArray<double> doubles;  // Double
    BlockArray<TextRef> texts;   // Text, in `chunks`
    std::vector<TextChunk> chunks;
    size_t openChunk = kNoChunk;    // the shared chunk being filled
    BlockArray<QVariant> variants;  // Variant
  };

  static Kind KindOf(const QVariant& value);
  void Adopt(Field& field, Kind kind);
  void ToVariant(Field& field);
  void Store(Field& field, size_t row, const QVariant& value);
  static void StoreText(Field& field, size_t row, bool replacing, const QString& text);
  static char* ReserveText(Field& field, TextRef& ref, qsizetype most);
  static QString LoadText(const Field& field, size_t row);
  QVariant Load(const Field& field, size_t row) const;

  std::vector<Field> fields_;
  int rows_ = 0;
};

}  // namespace grid
