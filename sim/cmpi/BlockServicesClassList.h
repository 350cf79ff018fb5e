#pragma once
// The block-services classes of the RAID provider (services, pools,
// volumes, capabilities, settings), its job classes and their associations,
// as the object manager's schema knows them: each class's CIM superclass and
// key names.
#include <vector>

#include "sim/cmpi/DriveClassList.h"

namespace cmpisim {

const std::vector<SimClassRow>& blockServicesClassRows();
void addBlockServicesClasses(SimBroker& broker);

}  // namespace cmpisim
