#pragma once
// Disk-drive views as the cache builders store them, for the drive classes'
// tests: controller 0 with a SAS drive of two PHYs (0_0_1), a SATA drive
// (0_0_2) and a SAS tape drive (0_1_2); controller 1 with a SATA drive
// (1_0_1), a SAS drive without PHYs (1_0_2) and a drive of interface type
// 2 (1_0_20). And the software group of a controller view.
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"

namespace hhrviews {

using CIM_NS::fwf::CIMInstance;

// `withoutSystemName`: drive 0_0_2 carries no DDSystemName.
std::vector<CIMInstance> driveViews(bool withoutSystemName);
// Adds the "SI" group of controller n: driver, firmware and BIOS.
void addSoftwareGroup(CIMInstance& controllerView, unsigned n);

}  // namespace hhrviews
