#pragma once
// Lookups in the fixed name tables of the event writers: a dense table
// indexed by code, or a sparse one of (code, name) rows. A code outside the
// table gets the fallback name.

#include <cstddef>
#include <cstdint>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

struct QelCodeName {
  uint32_t code;
  const char* name;
};

template <size_t N>
const char* qelNameAt(const char* const (&names)[N], uint32_t code, const char* fallback) {
  return code < N ? names[code] : fallback;
}

template <size_t N>
const char* qelNameOf(const QelCodeName (&table)[N], uint32_t code, const char* fallback) {
  for (const QelCodeName& row : table) {
    if (row.code == code) return row.name;
  }
  return fallback;
}

STOR_NAMESPACE_END
