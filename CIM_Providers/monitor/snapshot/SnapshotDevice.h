#pragma once
// The device values every snapshot device (drive, SAF-TE and SES-2
// enclosure) copies from its live device and reads back from its element.

#include "CIM_Providers/framework/CimNamespace.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"

CIM_NAMESPACE_BEGIN

namespace snapshot {

// Address, device type, vendor, model, serial number, firmware level, FRU
// number and WWN texts, state, interface type, both WWN words, SATA port.
void copyDeviceFields(STORLIB_NS::PhysicalDevice& to, const STORLIB_NS::PhysicalDevice& from);

// After the element is read: the controller and channel numbers from the
// parent links, then the values copyDeviceFields copies, from the attributes.
void takeDeviceAttributes(STORLIB_NS::PhysicalDevice& device);

}  // namespace snapshot

CIM_NAMESPACE_END
