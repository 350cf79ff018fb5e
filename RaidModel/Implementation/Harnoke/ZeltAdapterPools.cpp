// The tiering adapter's pool operations: create, modify and delete.

#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"

#include "RaidLib/Util/StorDebugTracer.h"
#include "RaidLib/Util/VirtualPoolSpec.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapterRequest.h"
#include "RaidModel/Implementation/Harnoke/ZeltLinuxIoctlCommand.h"

STOR_NAMESPACE_BEGIN

namespace {

// Callers speak of levels 0 and 1; the driver knows them as 1 and 3. Any
// other value travels as it is.
void translateToDriverLevel(VirtualPoolSpec& spec) {
  if (spec.tierLevel == 0) {
    spec.tierLevel = 1;
  } else if (spec.tierLevel == 1) {
    spec.tierLevel = 3;
  }
}

// Room the operations take for a pool creation: more than the request uses.
constexpr size_t kCreatePoolBufferBytes = 667;

}  // namespace

Ret ZeltAdapter::createVirtualPool(VirtualPoolSpec& spec) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE, "Ret ZeltAdapter::createVirtualPool(VirtualPoolSpec&)");
  Ret result(0);
  JovRequestBuffer<_JOV_TIER_IOCTL_CREATE_BUFFER> buffer(kCreatePoolBufferBytes);
  if (!buffer.isAllocated()) {
    reportAdapterResourceError(result, "Failed to allocate for pCreateTierBuffer prior to create VirtualPool");
    return result;
  }
  translateToDriverLevel(spec);
  ZeltLinuxIoctlCommand command;
  if (command.createTier(buffer.get(), spec) != 0) {
    ZeltTracePrintf("Creating virtual pool is FAILED \n");
    result.setReturn(1);
  }
  return result;
}

// The record is the caller's to keep as it was: the translated level goes to
// a copy.
Ret ZeltAdapter::createVirtualPool(const VirtualPoolSpec& spec) {
  VirtualPoolSpec copy = spec;
  return createVirtualPool(copy);
}

Ret ZeltAdapter::modifyVirtualPool(unsigned int poolId, VirtualPoolSpec& spec) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "Ret ZeltAdapter::modifyVirtualPool(unsigned int, VirtualPoolSpec&)");
  Ret result(0);
  JovRequestBuffer<_JOV_IOCTL_TIER_MOD_PROP_BUFFER> buffer;
  if (!buffer.isAllocated()) {
    reportAdapterResourceError(result, "Failed to allocate for pTierModBuffer modify VirtualPool");
    return result;
  }
  translateToDriverLevel(spec);
  ZeltLinuxIoctlCommand command;
  return retOfRequest(command.modifyTier(buffer.get(), poolId, spec));
}

Ret ZeltAdapter::deleteVirtualPool(unsigned int poolId) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE, "Ret ZeltAdapter::deleteVirtualPool(unsigned int)");
  Ret result(0);
  JovRequestBuffer<_JOV_TIER_IOCTL_REMOVE_BUFFER> buffer;
  if (!buffer.isAllocated()) {
    reportAdapterResourceError(result, "Failed to allocate for pDeleteTierBuffer prior to delete VirtualPool");
    return result;
  }
  ZeltLinuxIoctlCommand command;
  return retOfRequest(command.deleteTier(buffer.get(), poolId));
}

STOR_NAMESPACE_END
