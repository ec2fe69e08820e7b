#pragma once
// How the row store keeps a field: typed arrays in fixed blocks, a null bit per row, and its texts
// as UTF-8 in chunks. Only the store's own code reaches in here.

#include <QtCore/QVariant>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <vector>

namespace grid {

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
    reset();
    for (size_t i = 0; i < count; ++i) push_back(value);
  }
  // Drops the items and keeps the blocks they filled for the next ones: a refill of about the
  // same size writes into the pages the last one used instead of having them mapped afresh.
  void reset() {
    DropUnusedBlocks();
    if constexpr (!std::is_trivially_destructible_v<T>)
      for (size_t i = 0; i < size_; ++i) (*this)[i] = T();
    size_ = 0;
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
    const size_t needed = DropUnusedBlocks();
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
  // Returns the blocks the items fill.
  size_t DropUnusedBlocks() {
    const size_t needed = (size_ + kBlockRows - 1) / kBlockRows;
    if (needed < blocks_.size()) {
      blocks_.resize(needed);
      lastCapacity_ = needed == 0 ? 0 : kBlockRows;
      capacity_ = needed * kBlockRows;
    }
    return needed;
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
  // Inline: a row of a filled list sets each field's bit twice.
  void Set(size_t i, bool on) {
    quint64& word = words_[i / 64];
    const quint64 bit = quint64(1) << (i % 64);
    word = on ? word | bit : word & ~bit;
  }
  void push_back(bool on) {
    if (size_ % 64 == 0) words_.push_back(0);
    Set(size_++, on);
  }
  void erase(size_t at);
  void reset() {
    words_.reset();
    size_ = 0;
  }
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
inline constexpr quint32 kChunkBytes = 65536;
inline constexpr quint32 kFirstChunkBytes = 256;
inline constexpr quint16 kOwnChunk = 0xFFFF;
inline constexpr size_t kNoChunk = SIZE_MAX;

// What a field holds: learnt from its first non-null value.
enum class FieldKind { Unknown, Int32, Int64, Double, Bool, Date, DateTime, Time, Text, Variant };

// One field of the store: its name, its kind and the arrays of that kind.
struct StoreField {
  QString name;
  FieldKind kind = FieldKind::Unknown;
  BlockBits nulls;
  BlockArray<qint32> int32s;   // Int32, Bool, Date (Julian day), Time (ms)
  BlockArray<qint64> int64s;   // Int64, DateTime (ms since Julian day 0)
  BlockArray<double> doubles;  // Double
  BlockArray<TextRef> texts;   // Text, in `chunks`
  std::vector<TextChunk> chunks;
  size_t openChunk = kNoChunk;    // the shared chunk being filled
  std::vector<TextChunk> spareChunks;  // kept from the last fill, taken before a new one
  BlockArray<QVariant> variants;  // Variant
};

}  // namespace grid
