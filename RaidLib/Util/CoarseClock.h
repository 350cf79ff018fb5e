#pragma once
// A cheap reading of the clock seam's monotonic milliseconds, for a check
// made on every call of a hot path that only needs to know whether some
// milliseconds have passed. With the real clock it reads the kernel's coarse
// clock (a memory read, exact to a few milliseconds), where the precise one
// may cost a system call on a virtual machine; with a clock a test
// installed it is that clock's monotonicMs(), so tests step it as any other.

#include <cstdint>

#include "RaidLib/Util/SeamNamespace.h"

SEAM_NAMESPACE_BEGIN

uint64_t clockCoarseMonotonicMs();

SEAM_NAMESPACE_END
