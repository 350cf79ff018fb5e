#pragma once
// HashTable: the monitor's small ordered map of running tasks. Two vectors
// in step; look-ups scan from the start; entries stay in the order of their
// last change, since put moves a replaced entry to the end.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_NAMESPACE_BEGIN

template <typename K, typename V>
class HashTable {
 public:
  HashTable() = default;
  virtual ~HashTable() { purge(); }

  // The value of the key, or null.
  V* get(const K& key) {
    const int32_t at = find(key);
    return at < 0 ? nullptr : &values[static_cast<size_t>(at)];
  }
  // Adds the pair at the end, replacing an entry of the same key.
  void put(const K& key, const V& value) {
    remove(key);
    keys.push_back(key);
    values.push_back(value);
    ++count;
  }
  bool remove(const K& key) {
    const int32_t at = find(key);
    if (at < 0) return false;
    eraseAt(static_cast<size_t>(at));
    return true;
  }
  // Removes every entry holding the value.
  template <typename Same>
  void removeValue(const V& value, Same same) {
    for (size_t i = keys.size(); i-- > 0;) {
      if (same(values[i], value)) eraseAt(i);
    }
  }
  void removeValue(const V& value) {
    removeValue(value, [](const V& a, const V& b) { return a == b; });
  }
  void purge() {
    keys.clear();
    values.clear();
    count = 0;
  }

  std::vector<K> keys;
  std::vector<V> values;
  int32_t count = 0;

 private:
  int32_t find(const K& key) const {
    const auto it = std::find(keys.begin(), keys.end(), key);
    return it == keys.end() ? -1 : static_cast<int32_t>(it - keys.begin());
  }
  void eraseAt(size_t i) {
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i));
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(i));
    --count;
  }
};

CIM_NAMESPACE_END
