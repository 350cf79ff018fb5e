#pragma once
// Owned fixed-size text fields of the tiering tree's objects.

#include <cstddef>
#include <cstring>
#include <string>

#include "RaidLib/Util/BoundedCopy.h"

STOR_NAMESPACE_BEGIN

// A zeroed buffer of `size` bytes.
inline char* newTextField(size_t size) { return new char[size](); }

// A buffer of `size` bytes holding a copy of the source field.
inline char* copyTextField(const char* source, size_t size) {
  char* field = new char[size];
  std::memcpy(field, source, size);
  return field;
}

// At most size-1 characters of the text, terminated.
inline void storeText(char* field, size_t size, const std::string& text) { copyBounded(field, size, text.c_str()); }

STOR_NAMESPACE_END
