#pragma once
// What a CIM client sees of the simulated controllers' hardware: each
// controller's view, its backup unit, its enclosures with their elements,
// and one enclosure association, one line per class.
#include <ostream>

#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimCmpiObjects.h"

namespace demo {

// The hardware classes' keys known to the broker first; every instance
// whole in `full`; true when every listed class answered.
bool listKalvorinHardware(cmpisim::SimBroker& broker, CMPIInstanceMI* mi, std::ostream& full);

}  // namespace demo
