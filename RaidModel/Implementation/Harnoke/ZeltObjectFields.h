#pragma once
// Fields shared by the tiering tree's objects: owned fixed-size texts and
// the state flags of a driver status.

#include <cstddef>
#include <cstdint>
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

// Driver status 0 is offline, 1 online, 2 suboptimal; any other value sets
// none of the three.
inline void setStateFlags(uint32_t status, bool& offline, bool& online, bool& subOptimal) {
  offline = status == 0;
  online = status == 1;
  subOptimal = status == 2;
}

STOR_NAMESPACE_END
