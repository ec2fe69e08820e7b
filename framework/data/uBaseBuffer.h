#pragma once
// Caches of one table's rows as value snapshots, found by visible key or by ID. A miss is read
// from the database through the cache's record and kept; misses themselves are not remembered
// (asking again reads again), and the cache never refreshes itself: Clear empties it.
// Lookups go through hash indexes, so their cost does not grow with the number of cached rows.
//
//   class TSpracheBuffer : public qdl::BufferOf<TSprache> {};
//   auto buffer = qdl::createBuffer<TSpracheBuffer>(connection);
//   if (buffer->FindByVKey("DEU")) use(buffer->GetRecord().Bezeichnung);

#include "framework/data/uBase.h"
#include "framework/data/uBaseStore.h"
#include "framework/data/uBaseVKey.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class TCustomBaseBuffer {
 public:
  explicit TCustomBaseBuffer(db::Connection* connection = nullptr);
  virtual ~TCustomBaseBuffer();
  TCustomBaseBuffer(const TCustomBaseBuffer&) = delete;
  TCustomBaseBuffer& operator=(const TCustomBaseBuffer&) = delete;

  // Second construction phase: makes the record of the cached table. qdl::createBuffer calls it.
  void Initialize();

  // Exact, case-sensitive visible key. Afterwards Base holds the row (cleared when there is
  // none) and Current its snapshot.
  virtual bool FindByVKey(const QString& text);
  void Clear();

  db::Connection* Connection() const { return connection_; }  // not owned
  // The cached rows, in the order they were read.
  const std::vector<std::unique_ptr<TBaseStore>>& Items() const { return items_; }
  // Loads the misses; holds the last row asked for.
  TBase* Base() const { return base_.get(); }
  // Snapshot of the last row asked for.
  const TBaseStore* Current() const { return current_.get(); }

 protected:
  // Caches the row in Base when `found`; returns `found`. Overrides call this one, which also
  // indexes the row.
  virtual bool AddCurrent(bool found);
  // The keyed record of the cached table, new on `connection`; none for tables without
  // visible key.
  virtual std::unique_ptr<TBaseVKey> GetBaseVkeyType(db::Connection* connection) const;
  // The record of a table without visible key, new on `connection`.
  virtual std::unique_ptr<TBase> GetCustomBaseType(db::Connection* connection) const;
  // A new, empty snapshot of Base's kind.
  virtual std::unique_ptr<TBaseStore> GetStoreType() const;

  // A cached row is copied into Base; without one `load` reads Base from the database and a
  // row found is cached. Either way Current then takes Base's values. Result: whether the row
  // exists.
  bool FindCachedOrLoad(const TBaseStore* cached, const std::function<bool()>& load);
  const TBaseStore* CachedByVKey(const QString& vkey) const { return byVKey_.value(vkey, nullptr); }
  const TBaseStore* CachedByID(int id) const { return byID_.value(id, nullptr); }

 private:
  db::Connection* connection_ = nullptr;
  std::vector<std::unique_ptr<TBaseStore>> items_;
  std::unique_ptr<TBase> base_;
  std::unique_ptr<TBaseStore> current_;
  TBaseVKey* keyedBase_ = nullptr;
  // First cached item per key: the first match wins, as in a search from the front.
  QHash<QString, const TBaseStore*> byVKey_;
  QHash<int, const TBaseStore*> byID_;
};

// A cache that also finds rows by integer ID.
class TBaseBuffer : public TCustomBaseBuffer {
 public:
  using TCustomBaseBuffer::TCustomBaseBuffer;
  virtual bool FindByID(int id);
};

// Typed access to the record of a cache of `Record` rows; keyed records are found by visible
// key, the others by ID only.
namespace qdl {

template <class Record, class Buffer = TBaseBuffer>
class BufferOf : public Buffer {
  static_assert(std::is_base_of_v<TBase, Record>, "a cached record class derives from TBase");

 public:
  using Buffer::Buffer;
  // The row of the last lookup.
  Record& GetRecord() { return static_cast<Record&>(*this->Base()); }

 protected:
  std::unique_ptr<TBaseVKey> GetBaseVkeyType(db::Connection* connection) const override {
    if constexpr (std::is_base_of_v<TBaseVKey, Record>)
      return createRecord<Record>(connection);
    else
      return nullptr;
  }
  std::unique_ptr<TBase> GetCustomBaseType(db::Connection* connection) const override {
    if constexpr (std::is_base_of_v<TBaseVKey, Record>)
      return nullptr;
    else
      return createRecord<Record>(connection);
  }
};

template <class Buffer>
std::unique_ptr<Buffer> createBuffer(db::Connection* connection = nullptr) {
  auto buffer = std::make_unique<Buffer>(connection);
  buffer->Initialize();
  return buffer;
}

}  // namespace qdl
