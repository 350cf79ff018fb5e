#pragma once
// Properties: a message catalogue read from a file of "key=value" lines,
// sorted by key and searched by exact key. Lookups hand out copies that the
// caller uses once (see Property).

#include <cstdio>
#include <vector>

#include "RaidLib/Util/Property.h"

STOR_NAMESPACE_BEGIN

class Properties {
 public:
  // Loads the file; when that succeeds the table is marked loaded and sorted.
  explicit Properties(const char* path);
  ~Properties();
  Properties(const Properties&) = delete;
  Properties& operator=(const Properties&) = delete;

  // 0 when the file cannot be read, else 1 with one property per line that
  // holds "=": the key after any leading tabs, up to the first blank, tab or
  // "="; the value after the first "=". A line longer than 254 characters is
  // cut there; a line whose key does not fit a key field is skipped.
  int loadTableFromFile(const char* path);
  // A new copy of the entry with exactly that key, or a new null property
  // (always null when the table is not loaded). The caller owns it.
  Property* getProperty(const char* key) const;
  // Appended; the table is not sorted again.
  void addProperty(const char* key, const char* value);

  bool isLoaded() const { return loaded; }
  size_t size() const { return table.size(); }

 private:
  FILE* file;
  std::vector<Property*> table;
  char line[256];
  bool loaded;
};

STOR_NAMESPACE_END
