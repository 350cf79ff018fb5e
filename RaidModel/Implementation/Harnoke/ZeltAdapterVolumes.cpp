// The tiering adapter's volume operations: create, modify, flush and delete.

#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/VirtualVolumeSpec.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapterRequest.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"

// Sends the create, modify, flush and delete requests for virtual volumes, each through
// sendAdapterRequest with a buffer that lives for that one call. Create, modify and flush pass
// their arguments straight to the driver command. Delete also consults the object tree: it looks
// the volume up first and, once the driver has removed it, follows the volume's chunks to the
// internal data cache pools and deletes those too. The tree itself is not updated here, so the
// deleted volume's object remains in it.
STOR_NAMESPACE_BEGIN

namespace {

// Room the operations take for a volume deletion: more than the request uses.
constexpr size_t kDeleteVolumeBufferBytes = 116;

// The volume of the adapter's tree with that id, in tree order; null when
// there is none.
ZeltVirtualVolume* findVolume(ZeltAdapter* adapter, unsigned int volumeId) {
  // A null adapter counts as a tree without volumes, so deleteVirtualVolume answers with its
  // invalid device status.
  if (adapter == nullptr) return nullptr;
  FilterCollection volumes(adapter);
  volumes.apply("VirtualVolume", false);
  for (unsigned long i = 0; i < volumes.size(); ++i) {
    // The filter selects by type name, the cast by class; an element that is no ZeltVirtualVolume
    // is passed over.
    auto* volume = dynamic_cast<ZeltVirtualVolume*>(volumes.elementAt(static_cast<int>(i)));
    if (volume != nullptr && volume->getVirtualVolumeID() == volumeId) return volume;
  }
  return nullptr;
}

}  // namespace

Ret ZeltAdapter::createVirtualVolume(VirtualVolumeSpec& spec) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE, "Ret ZeltAdapter::createVirtualVolume(VirtualVolumeSpec&)");
  return sendAdapterRequest<_JOV_VD_IOCTL_CREATE_BUFFER>(
      "Failed to allocate for pCreateVdBuffer prior create VirtualVolume",
      [&](ZeltLinuxIoctlCommand& command, _JOV_VD_IOCTL_CREATE_BUFFER* buffer) {
        return command.createVD(buffer, spec);
      });
}

Ret ZeltAdapter::createVirtualVolume(const VirtualVolumeSpec& spec) {
  VirtualVolumeSpec copy = spec;
  // The argument has to be the non-const copy: passing the const record would select this same
  // overload again and recurse without end.
  return createVirtualVolume(copy);
}

Ret ZeltAdapter::modifyVirtualVolume(unsigned int volumeId, VirtualVolumeSpec& spec) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "Ret ZeltAdapter::modifyVirtualVolume(unsigned int, VirtualVolumeSpec&)");
  return sendAdapterRequest<_JOV_IOCTL_VD_MOD_PROP_BUFFER>(
      "Failed to allocate for pVDModBuffer prior modify VirtualVolume",
      [&](ZeltLinuxIoctlCommand& command, _JOV_IOCTL_VD_MOD_PROP_BUFFER* buffer) {
        return command.modifyVD(buffer, volumeId, spec);
      });
}

Ret ZeltAdapter::flushVirtualVolume(unsigned int volumeId) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE, "Ret ZeltAdapter::flushVirtualVolume(unsigned int)");
  return sendAdapterRequest<_JOV_IOCTL_VD_FLUSH_BUFFER>(
      "Failed to allocate for pVDFlushBuffer prior to flush VirtualVolume",
      [&](ZeltLinuxIoctlCommand& command, _JOV_IOCTL_VD_FLUSH_BUFFER* buffer) {
        return command.flushVD(buffer, volumeId);
      });
}

Ret ZeltAdapter::deleteVirtualVolume(unsigned int volumeId) { return deleteVirtualVolume(this, volumeId); }

Ret ZeltAdapter::deleteVirtualVolume(ZeltAdapter* adapter, unsigned int volumeId) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE,
                         "Ret ZeltAdapter::deleteVirtualVolume(ZeltAdapter*, unsigned int)");
  // Declared outside the lambda because the pool clean-up needs it afterwards. It stays null when
  // the buffer could not be allocated or the id was not found.
  ZeltVirtualVolume* volume = nullptr;
  Ret result = sendAdapterRequest<_JOV_VD_IOCTL_REMOVE_BUFFER>(
      "Failed to allocate for pDeleteVDBuffer prior delete VirtualVolume",
      [&](ZeltLinuxIoctlCommand& command, _JOV_VD_IOCTL_REMOVE_BUFFER* buffer) -> uint32_t {
        volume = findVolume(adapter, volumeId);
        // Nothing is sent for a volume the tree does not know; the caller
        // learns that the id names no volume.
        if (volume == nullptr) return JOV_STATUS_INVALID_DEVICE;
        return command.deleteVD(buffer, volumeId);
      },
      kDeleteVolumeBufferBytes);
  // A volume the driver kept still stands on its pools.
  if (volume == nullptr || result.getReturn() != 0) return result;

  // The driver no longer has the volume, but its object still stands in the tree, so its chunks
  // can be read. Pools follow only now because the volume was using them until the request
  // succeeded.
  FilterCollection chunks(volume);
  chunks.apply("ZeltChunk", false);
  for (unsigned long i = 0; i < chunks.size(); ++i) {
    auto* chunk = static_cast<Chunk*>(chunks.elementAt(static_cast<int>(i)));
    if (chunk->getProvider() == nullptr) {
      // Ends the walk, leaving later chunks unvisited. The volume is already gone from the driver
      // by then, so a nonzero result does not prove that it still exists.
      result.setReturn(1);
      return result;
    }
    auto* pool = dynamic_cast<ZeltVirtualPool*>(chunk->getProviderVirtualPool());
    // Ordinary pools outlive their volumes; only internal data cache pools are deleted along.
    if (pool == nullptr || !pool->isDataCacheInternalPool()) continue;
    ZeltTracePrintf(
        "ZeltAdapter::deleteVirtualPoolForDataCache: Deleting Internal VirtualPool: %s created for DataCache LD\n",
        pool->getName());
    Ret poolResult = deleteVirtualPool(pool->getVirtualPoolID());
    // A failure does not stop the loop, and the last one wins: results 3, 0 and 5 for three pools
    // answer 5, while 3 and 0 answer 3.
    if (poolResult.getReturn() != 0) result = poolResult;
  }
  return result;
}

STOR_NAMESPACE_END
