#pragma once
// The answers of a lookup by key, each key asked for once, a miss remembered as well. The map is
// node-based: what Get points at stays in place while more keys are added.

#include <optional>
#include <unordered_map>
#include <utility>

namespace qdl {

template <class Value, class Key = int>
class FoundOnce {
 public:
  // `find(key, value)` fills `value` and says whether the key was found; it runs on the first
  // Get of a key only. Null for a key not found.
  template <class Find>
  Value* Get(const Key& key, Find&& find) {
    auto [it, added] = known_.try_emplace(key);
    if (added) {
      Value found{};
      if (find(key, found)) it->second = std::move(found);
    }
    return it->second ? &*it->second : nullptr;
  }

  // The answer of an earlier Get; null for a miss or a key not asked for.
  const Value* Known(const Key& key) const {
    const auto it = known_.find(key);
    return it != known_.end() && it->second ? &*it->second : nullptr;
  }

  // Each key asked for with its answer (empty for a miss), in no particular order.
  auto begin() { return known_.begin(); }
  auto end() { return known_.end(); }
  auto begin() const { return known_.begin(); }
  auto end() const { return known_.end(); }

 private:
  std::unordered_map<Key, std::optional<Value>> known_;
};

}  // namespace qdl
