#pragma once
// Values worked out once per key while their owner lives (the names and marks of the persons a
// window's lists show), so that filling a list costs no query per row.

#include <map>

namespace qdl {

template <class Key, class Value>
class MemoCache {
 public:
  // The value of `key`, made by `make` the first time.
  template <class Make>
  const Value& Get(const Key& key, Make&& make) {
    auto found = values_.find(key);
    if (found == values_.end()) found = values_.emplace(key, make()).first;
    return found->second;
  }
  void Clear() { values_.clear(); }

 private:
  std::map<Key, Value> values_;
};

}  // namespace qdl
