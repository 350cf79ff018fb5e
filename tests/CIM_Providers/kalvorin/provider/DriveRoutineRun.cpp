// In the test build of the RAID provider: a routine of the gateway's table
// run on every drive the instance cache holds, as the provider's own chunk
// lookups run it, without a CIM request around it. Timing programs set it
// beside a client's enumeration of the classes built on it.
#include <cstddef>
#include <vector>

#include "CIM_Providers/framework/StorageGateway.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/values/CIMMethodParam.h"

// The number of drives whose routine answered 0; -1 without a cache or a
// gateway.
extern "C" __attribute__((visibility("default"))) long kalvorinTestRunOnEveryDrive(const char* routine) {
  using namespace CIM_NS::fwf;
  InstanceCacheService* cache = StorageSide::cacheManager(true);
  StorageGateway* gateway = StorageSide::gateway();
  if (cache == nullptr || gateway == nullptr) return -1;
  std::vector<CIMInstance> drives;
  if (cache->getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "", {}, true, drives) != 0) return -1;
  long answered = 0;
  for (const CIMInstance& drive : drives) {
    const CIMObjectPath path = drive.getPath();
    if (path.getKeyBindings().empty()) continue;
    const CIMMethodParam in;
    CIMMethodParam out;
    if (gateway->execute(path, routine, in, out) == 0) ++answered;
  }
  return answered;
}
