#pragma once
// The extent-composition and sparing collection classes of the RAID
// provider and their associations, as the object manager's schema knows
// them: each class's CIM superclass and key names.
#include <vector>

#include "sim/cmpi/DriveClassList.h"

namespace cmpisim {

const std::vector<SimClassRow>& extentClassRows();
void addExtentClasses(SimBroker& broker);

}  // namespace cmpisim
