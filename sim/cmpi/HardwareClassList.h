#pragma once
// The controller hardware, battery, performance-mode and enclosure classes
// of the RAID provider and their associations, as the object manager's
// schema knows them (superclass and key names).
#include <vector>

#include "sim/cmpi/DriveClassList.h"

namespace cmpisim {

const std::vector<SimClassRow>& hardwareClassRows();
void addHardwareClasses(SimBroker& broker);

}  // namespace cmpisim
