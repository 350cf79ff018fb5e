#pragma once
// The disk-sparing classes of the RAID provider (the spare configuration
// service and its capabilities) and the sparing associations, as the object
// manager's schema knows them: each class's CIM superclass and key names.
#include <vector>

#include "sim/cmpi/DriveClassList.h"

namespace cmpisim {

const std::vector<SimClassRow>& sparingClassRows();
void addSparingClasses(SimBroker& broker);

}  // namespace cmpisim
