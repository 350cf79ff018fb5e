#pragma once
// Controller hardware, batteries, volumes and enclosures as the cache
// builders store them, for the hardware and enclosure classes' tests.
//
// Controller views carry the "PC", "AD", "CD" and "PRD" parts; controller 0
// also a backup unit ("B"): a battery, or a super-capacitor module.
// Enclosures (type 7): 0_2_15 (channel 2) with cooling elements 4 and 5, a
// power supply (6), an uninterruptible power supply (7), temperature and
// voltage sensors (8, 9), a door (10) and twelve slots (11-22), slots 0 and
// 1 holding drives 0_0_1 and 0_0_2, slot 2 a SAS slot with a bay number;
// 0_2_16 on the same channel with one cooling element 0_2_16_4; 1_0_8 with
// the same elements as 0_2_15 and twelve empty slots. Two cooling elements
// without an enclosure of their own: 0_3_15_4 and 1_2_15_4. Two SES element
// objects are faulty: one without InstanceID, one without ElementType.
#include <cstdint>
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/values/CIMMethodParam.h"

namespace hhrviews {

using CIM_NS::fwf::CIMInstance;

// Controller n's view with its hardware parts (and, for controller 0, its
// backup unit); `view` is the view as the plain seed built it.
CIMInstance withHardwareParts(const CIMInstance& view, unsigned n, bool superCap);
// The storage volume "<n>_<ld>" (type 2).
CIMInstance volumeView(unsigned n, unsigned ld);
std::vector<CIMInstance> enclosureViews();
std::vector<CIMInstance> sesElementViews();
// A second port controller named qelController_0 (a view holding nothing
// else), and a second package of drive 0_0_1.
CIMInstance strayPortController();
CIMInstance strayPackage();

// The out-arguments of "GetPerformanceModeParams" for a controller that
// reports `mode` with the validity bits of `mask` (bits 0-7 the switches,
// bits 32-44 the parameters): switches 0 and 7 on, parameter k holding
// 10 + k, the wide one 70000.
void appendPerfModeReply(uint8_t mode, uint64_t mask, CIM_NS::fwf::CIMMethodParam& out);

}  // namespace hhrviews
