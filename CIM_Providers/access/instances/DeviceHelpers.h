#pragma once
// Facts recovered from cached instances: a device's identifier, whether a
// device is an SES element, one capability value of a controller.

#include <cstdint>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/instances/DiskIdentifiers.h"
#include "CIM_Providers/framework/values/CIMInstance.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"

ACCESS_NAMESPACE_BEGIN

// Controller, channel and device from "SEDeviceID" ("2_0_17"): 0, or 18
// with `out` untouched when the property, its value or three numeric fields
// in range are missing.
uint32_t getPdiskIdfFromCI(CIMInstance instance, _pdiskIdf& out);

// The device's "isSesElement"; false when it cannot be read.
bool rezutIsSesElement(_pdiskIdf device);

// The controller's value for the feature's capability name, from its
// "CSfeatPropNames" and "CSfeatPropValues"; 0 when they cannot be read, differ
// in length or lack the name.
unsigned int getADFeature(unsigned short controller, STORLIB_NS::FeatureEnum feature);

ACCESS_NAMESPACE_END
