// The tiering adapter's cached logical drive: an internal pool over one
// logical device and a cache volume over that pool and an existing SSD pool.

#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"

#include <string.h>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/VirtualPoolSpec.h"
#include "RaidLib/Util/VirtualVolumeSpec.h"
#include "RaidModel/Implementation/Harnoke/JovReplyReaders.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapterRequest.h"

STOR_NAMESPACE_BEGIN

namespace {

// The internal pool sits on the slow level.
constexpr uint32_t kInternalPoolDriverLevel = 3;

// The cache volume: over the new internal pool (its whole capacity) and the
// SSD pool (the capacity its record gives), as large as the internal pool.
VirtualVolumeSpec cacheVolumeSpec(const VirtualVolumeSpec& cachedLDSpec, uint32_t internalPoolId,
                                  const VirtualPoolSpec& internalPoolSpec, const VirtualPoolSpec& ssdPoolSpec) {
  VirtualVolumeSpec spec;
  memset(static_cast<void*>(&spec), 0, sizeof spec);
  setRecordTerminatedText(spec.name, 0, sizeof spec.name, cachedLDSpec.name);
  setRecordTerminatedText(spec.description, 0, sizeof spec.description, cachedLDSpec.description);
  spec.numValidPools = 2;
  spec.vdSources[0].tierID = internalPoolId;
  spec.vdSources[0].usedSize = internalPoolSpec.totalCapacity;
  spec.vdSources[1].tierID = ssdPoolSpec.poolID;
  spec.vdSources[1].usedSize = ssdPoolSpec.totalCapacity;
  spec.capacity = internalPoolSpec.totalCapacity;
  spec.featureType1 = cachedLDSpec.featureType1;
  spec.featureType2 = VD_TYPE_DEDUP;
  spec.knobSetting = cachedLDSpec.knobSetting;
  return spec;
}

}  // namespace

Ret ZeltAdapter::createCachedLD(VirtualPoolSpec& internalPoolSpec, VirtualPoolSpec& ssdPoolSpec,
                                VirtualVolumeSpec& cachedLDSpec) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "Ret ZeltAdapter::createCachedLD(VirtualPoolSpec&, VirtualPoolSpec&, VirtualVolumeSpec&)");
  uint32_t internalPoolId = 0;
  Ret pool = sendAdapterRequest<_JOV_TIER_IOCTL_CREATE_BUFFER>(
      "Failed to allocate for pCreateTierBuffer prior to create VirtualPool",
      [&](ZeltLinuxIoctlCommand& command, _JOV_TIER_IOCTL_CREATE_BUFFER* buffer) -> uint32_t {
        internalPoolSpec.tierLevel = kInternalPoolDriverLevel;
        ZeltTracePrintf("Creating internal pool: %s for CachedLD\n", internalPoolSpec.getName());
        if (command.createTier(buffer, internalPoolSpec) != 0) {
          ZeltTracePrintf("Creating internal pool is FAILED \n");
          return 1;
        }
        internalPoolId = jovReplyObjectId(buffer);
        return 0;
      },
      kCreatePoolBufferBytes);
  if (pool.getReturn() != 0) return pool;

  VirtualVolumeSpec volumeSpec = cacheVolumeSpec(cachedLDSpec, internalPoolId, internalPoolSpec, ssdPoolSpec);
  Ret volume = sendAdapterRequest<_JOV_VD_IOCTL_CREATE_BUFFER>(
      "Failed to allocate for pCreateVdBuffer prior create VirtualVolume",
      [&](ZeltLinuxIoctlCommand& command, _JOV_VD_IOCTL_CREATE_BUFFER* buffer) {
        ZeltTracePrintf("Creating CachedLD \n");
        return command.createVD(buffer, volumeSpec);
      });
  if (volume.getReturn() == 0) {
    ZeltTracePrintf("Creating CachedLD SUCCESSFULL \n");
    return volume;
  }

  // No cached drive: the internal pool made for it goes again.
  ZeltTracePrintf("CachedLD creation FAILED, hence deleting internal pool ID: %d\n", static_cast<int>(internalPoolId));
  if (deleteVirtualPool(internalPoolId).getReturn() != 0) {
    ZeltTracePrintf("Deleting internal pool ID: %d  FAILED \n", static_cast<int>(internalPoolId));
  } else {
    ZeltTracePrintf("Deleted internal pool ID: %d  SUCCESSFULLY \n", static_cast<int>(internalPoolId));
  }
  return Ret(1);
}

STOR_NAMESPACE_END
