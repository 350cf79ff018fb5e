#pragma once
// Reads of the disk-drive views that the drive classes share: the cache or
// the request's failure, property copies, and the drives of one interface
// type (1 SATA, 4 SAS) in the cache's order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CIM_Providers/framework/InstanceCacheService.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

constexpr uint16_t kSataInterface = 1;
constexpr uint16_t kSasInterface = 4;

// The cache that requests read; code 1 "Failed to retrieve objects of <class>"
// without one.
InstanceCacheService& driveCacheOrThrow(const CIMObjectPath& path);

// Appends a string property under the same name holding the first string
// value of the view's property; nothing when the view lacks it or it holds
// no string value.
void copyFirstString(const CIMInstance& view, const char* name, bool isKey, std::vector<CIMProperty>& out);

// The "DD" objects of the drives whose interface type is `interfaceType`,
// in the cache's order, with each drive's "SE" DeviceID. A drive without
// "SE" DeviceID or without a "DD" object is passed over with a log line.
struct DriveOfInterface {
  CIMInstance drive;
  std::string deviceId;
};
std::vector<DriveOfInterface> drivesOfInterface(InstanceCacheService& cache, uint16_t interfaceType,
                                                const char* className);

// The "DD" objects that the path's keys name (each key looked up by name;
// one the path lacks matches nothing), reduced to those of `interfaceType`.
std::vector<CIMInstance> namedDrivesOfInterface(InstanceCacheService& cache, const CIMObjectPath& path,
                                                const std::vector<const char*>& keyNames, uint16_t interfaceType);

HHR_NAMESPACE_END
