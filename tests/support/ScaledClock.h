#pragma once
// The scaled clock (sim/clock/ScaledClockOf.h) of the storage library's clock seam.

#include "RaidLib/Util/SystemClock.h"
#include "sim/clock/ScaledClockOf.h"

namespace testsupport {

using ScaledClock = simclock::ScaledClockOf<STORLIB_NS::ClockSource>;

}  // namespace testsupport
