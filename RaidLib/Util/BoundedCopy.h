#pragma once
// Copies a C text into a fixed-size field: at most size-1 characters and
// always a terminator, so longer input is cut and nothing is written past the
// field. A null source gives an empty text.

#include <cstddef>
#include <cstring>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

inline void copyBounded(char* dest, size_t size, const char* src) {
  if (dest == nullptr || size == 0) return;
  size_t n = 0;
  if (src != nullptr) {
    while (n + 1 < size && src[n] != '\0') ++n;
    std::memcpy(dest, src, n);
  }
  dest[n] = '\0';
}

template <size_t N>
inline void copyBounded(char (&dest)[N], const char* src) {
  copyBounded(dest, N, src);
}

STOR_NAMESPACE_END
