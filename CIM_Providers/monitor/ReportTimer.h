#pragma once
// ReportTimer: paces a periodic reminder event. The first question is
// always answered due; afterwards the timer is due once a whole period has
// passed both since the base time and since it last answered due.

#include <cstdint>
#include <ctime>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_NAMESPACE_BEGIN

struct ReportTimer {
  int32_t period;
  int64_t last = 0;  // seconds after the base time of the last due answer; 0 never

  // elapsed: seconds since the monitor's start time.
  bool isDue(int64_t elapsed) {
    if (last != 0 && (elapsed < period || elapsed - last < period)) return false;
    last = elapsed;
    return true;
  }
};

CIM_NAMESPACE_END
