// The tiering adapter's pool operations: create, modify and delete.

#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/VirtualPoolSpec.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapterRequest.h"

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

}  // namespace

Ret ZeltAdapter::createVirtualPool(VirtualPoolSpec& spec) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE, "Ret ZeltAdapter::createVirtualPool(VirtualPoolSpec&)");
  return sendAdapterRequest<_JOV_TIER_IOCTL_CREATE_BUFFER>(
      "Failed to allocate for pCreateTierBuffer prior to create VirtualPool",
      [&](ZeltLinuxIoctlCommand& command, _JOV_TIER_IOCTL_CREATE_BUFFER* buffer) -> uint32_t {
        translateToDriverLevel(spec);
        if (command.createTier(buffer, spec) == 0) return 0;
        // Whatever the driver said, the caller hears 1.
        ZeltTracePrintf("Creating virtual pool is FAILED \n");
        return 1;
      },
      kCreatePoolBufferBytes);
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
  return sendAdapterRequest<_JOV_IOCTL_TIER_MOD_PROP_BUFFER>(
      "Failed to allocate for pTierModBuffer modify VirtualPool",
      [&](ZeltLinuxIoctlCommand& command, _JOV_IOCTL_TIER_MOD_PROP_BUFFER* buffer) {
        translateToDriverLevel(spec);
        return command.modifyTier(buffer, poolId, spec);
      });
}

Ret ZeltAdapter::deleteVirtualPool(unsigned int poolId) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE, "Ret ZeltAdapter::deleteVirtualPool(unsigned int)");
  return sendAdapterRequest<_JOV_TIER_IOCTL_REMOVE_BUFFER>(
      "Failed to allocate for pDeleteTierBuffer prior to delete VirtualPool",
      [&](ZeltLinuxIoctlCommand& command, _JOV_TIER_IOCTL_REMOVE_BUFFER* buffer) {
        return command.deleteTier(buffer, poolId);
      });
}

STOR_NAMESPACE_END
