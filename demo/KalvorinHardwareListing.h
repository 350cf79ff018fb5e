#pragma once
// What a CIM client sees of the simulated controllers' hardware: each
// controller's view, its backup unit, its enclosures with their elements,
// and one enclosure association, printed one line per instance.
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimCmpiObjects.h"

namespace demo {

// The hardware classes' keys known to the broker first; true when every
// listed class answered.
bool listKalvorinHardware(cmpisim::SimBroker& broker, CMPIInstanceMI* mi);

}  // namespace demo
