/*
 * Reads "key=value" lines into heap-allocated entries, sorts them by strcmp order and finds them
 * by binary search, which relies on that same order. The table owns its entries; lookups return
 * clones because a property's output operations delete it.
 */
#include "RaidLib/Util/Properties.h"

#include <algorithm>
#include <cstring>
#include <string>

STOR_NAMESPACE_BEGIN

namespace {

constexpr int kLineLimit = 254;

bool endsKey(char c) { return c == ' ' || c == '\t' || c == '='; }

bool keyLess(const Property* a, const char* key) { return std::strcmp(a->getKey(), key) < 0; }

}  // namespace

Properties::Properties(const char* path) : file(nullptr), line{}, loaded(false) {
  if (loadTableFromFile(path) == 0) return;
  loaded = true;
  std::sort(table.begin(), table.end(),
            [](const Property* a, const Property* b) { return std::strcmp(a->getKey(), b->getKey()) < 0; });
}

Properties::~Properties() {
  for (Property* property : table) delete property;
}

int Properties::loadTableFromFile(const char* path) {
  file = path != nullptr ? std::fopen(path, "r") : nullptr;
  if (file == nullptr) return 0;
  // fgets counts the terminator in its size, hence the + 1 to get 254 characters.
  while (std::fgets(line, kLineLimit + 1, file) != nullptr) {
    const size_t length = std::strlen(line);
    // A full buffer that ends in a line end is a complete line; reading on would swallow the next
    // one.
    if (length == static_cast<size_t>(kLineLimit) && line[length - 1] != '\n') {
      // Over-long line: keep its first 254 characters, drop the rest.
      int c;
      while ((c = std::fgetc(file)) != EOF && c != '\n') {
      }
    }
    const char* equals = std::strchr(line, '=');
    if (equals == nullptr) continue;
    const char* key = line;
    while (*key == '\t') ++key;
    // This scan stops at the first "=" at the latest, which is known to exist. "\tabc = x" gives
    // the key "abc" and the value " x".
    const char* keyEnd = key;
    while (!endsKey(*keyEnd)) ++keyEnd;
    if (static_cast<size_t>(keyEnd - key) >= Property::kKeySize) continue;
    addProperty(std::string(key, keyEnd).c_str(), equals + 1);
  }
  std::fclose(file);
  file = nullptr;
  return 1;
}

Property* Properties::getProperty(const char* key) const {
  if (!loaded || key == nullptr) return new Property();
  auto at = std::lower_bound(table.begin(), table.end(), key, keyLess);
  // lower_bound yields the first key not less than the wanted one, which may be a different key.
  if (at == table.end() || std::strcmp((*at)->getKey(), key) != 0) return new Property();
  return (*at)->clone();
}

void Properties::addProperty(const char* key, const char* value) { table.push_back(new Property(key, value)); }

STOR_NAMESPACE_END
