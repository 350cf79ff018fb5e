#pragma once
// The cached fat instance of one controller, logical drive or physical
// device, found on the reading side by its identity keys. Each lookup appends
// what it finds to `out`, which it does not empty first.

#include <cstdint>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/instances/DiskIdentifiers.h"
#include "CIM_Providers/framework/values/CIMInstance.h"

ACCESS_NAMESPACE_BEGIN

// 0 when exactly one controller instance is found; else 10 and
// "Failed to get Adapter Object from Cache".
uint32_t getCacheObjectInstances(unsigned short controller, std::vector<CIMInstance>& out);
// The concrete pool (type 4), the logical drive above the regular range
// (type 5) and the physical device (type 0): by the size of `out`
// afterwards, 13 none, 0 one, 14 more. 12 when there is no cache.
uint32_t getCacheObjectInstances(_vdiskIdf drive, std::vector<CIMInstance>& out);
uint32_t getCacheObjectInstancesSSP(_vdiskIdf drive, std::vector<CIMInstance>& out);
uint32_t getCacheObjectInstances(_pdiskIdf device, std::vector<CIMInstance>& out);

// The identity key values of each kind.
std::string controllerName(unsigned controller);
std::string logicalDriveKey(int controller, int logicalDrive);
std::string deviceKey(int controller, int channel, int device);

ACCESS_NAMESPACE_END
