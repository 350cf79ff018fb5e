#pragma once
// The scaled clock (ScaledClockOf.h) of the storage library's clock seam.

#include "RaidLib/Util/SystemClock.h"
#include "tests/support/ScaledClockOf.h"

namespace testsupport {

using ScaledClock = ScaledClockOf<STORLIB_NS::ClockSource>;

}  // namespace testsupport
