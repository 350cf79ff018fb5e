#pragma once
// The hard drive a controller event names by its channel and device.

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/monitor/intake/RezEventNRM.h"
#include "RaidLib/Util/StorFlavour.h"

namespace STORLIB_NS {
class Adapter;
class HardDrive;
}  // namespace STORLIB_NS

CIM_NAMESPACE_BEGIN

// The object at the record's channel and device on the controller when it
// is a hard drive; null otherwise (nothing there, or another kind of device).
STORLIB_NS::HardDrive* recordDrive(STORLIB_NS::Adapter* adapter, const RezEventNRM& record);

CIM_NAMESPACE_END
