#pragma once
// A refresh request for the event processor: which parts of the instance
// cache to rebuild. Every producer starts from a zeroed record.

#include <cstdint>

#include "CIM_Providers/access/AccessNamespace.h"

ACCESS_NAMESPACE_BEGIN

// Rebuild the jobs only.
constexpr uint32_t kRefreshJobs = 1;
// Rebuild the whole cache.
constexpr uint32_t kRefreshWholeCache = 16;

struct uPollEvent {
  uint32_t flags = 0;
  uint32_t adapterId = 0;  // left 0 by every producer; logged only
};

ACCESS_NAMESPACE_END
