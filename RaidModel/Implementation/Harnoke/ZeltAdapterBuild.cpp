// Reading the tiering tree from the driver: daemon information, then logical
// devices, pools (linked to their member devices) and volumes (linked to their
// member pools).
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Harnoke/JovReplyReaders.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltChunk.h"
#include "RaidModel/Implementation/Harnoke/ZeltLinuxIoctlCommand.h"
#include "RaidModel/Implementation/Harnoke/ZeltLogicalDevice.h"
#include "RaidModel/Implementation/Harnoke/ZeltObjectFields.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"

// Builds the object tree of the tiering driver from four replies. ZeltAdapter::build asks for the
// daemon information first, then lets addLogicalDevices, addPools and addVolumes each fetch one
// reply, record its count in the adapter and add the objects as the adapter's children. The order
// is fixed, because each stage hands its pointers to the next, which needs them as providers for
// its chunks. Once the daemon information is in, a failed or empty stage ends the reading but
// still yields the adapter with what was read so far.
STOR_NAMESPACE_BEGIN

namespace {

constexpr const char* kSourceFile = "RaidModel/Implementation/Harnoke/ZeltAdapter";

void resourceError(int line, const char* what) { ZeltErrorPrintf(kSourceFile, line, "*** Resource Error: %s ***", what); }

// The cast makes a failed call readable in the log: 0xFFFFFFFF is printed as -1.
void requestError(int line, const char* method, uint32_t result) {
  ZeltErrorPrintf(kSourceFile, line, "****Error : %s status = %d***", method, static_cast<int>(result));
}

// One reply of the driver, or null after the error entry: `allocation` names
// the buffer that could not be allocated, `method` the request that failed.
template <typename Buffer>
std::unique_ptr<Buffer> fetchReply(ZeltLinuxIoctlCommand& command, uint32_t (ZeltLinuxIoctlCommand::*request)(Buffer*),
                                   const char* allocation, const char* method) {
  // Plain new would throw; the nothrow form gives null, which is what the check below relies on.
  std::unique_ptr<Buffer> buffer(new (std::nothrow) Buffer());
  if (!buffer) {
    // The line logged is this one for every kind of request, so only the text tells which buffer
    // was missing.
    resourceError(__LINE__, allocation);
    return nullptr;
  }
  // Buffer is deduced from the member pointer as well, so a request cannot be paired with another
  // request's reply type.
  uint32_t result = (command.*request)(buffer.get());
  if (result != 0) {
    requestError(__LINE__, method, result);
    return nullptr;
  }
  return buffer;
}

void copyDaemonInfo(ZeltAdapter& adapter, const JovDaemonInfo& info) {
  storeText(adapter.quvexName, ZeltAdapter::kQuvexNameSize, info.productName);
  adapter.majorRevision = info.majorVersion;
  adapter.minorRevision = info.minorVersion;
  adapter.buildRevision = info.buildNumber;
  adapter.supportedFeatures = info.features;
  adapter.supportedAdjustments = info.adjustments;
  adapter.chunksSupported = info.chunkSizes;
  adapter.maxVirtualPoolLevels = info.maxPoolLevels;
  // The reply only numbers these two limits; here the first becomes the limit for the adapter and
  // the second the limit per pool.
  adapter.maxLogicalDevices = info.furtherLimit1;
  adapter.maxLogicalDevicesPerPool = info.furtherLimit2;
  adapter.maxVolumes = info.maxVolumes;
  adapter.maxVirtualPools = info.maxPools;
  adapter.vandrellPlusEnabled = info.enabled;
  // Comes last because it gets no argument: a reply value it uses has to be in the adapter's
  // fields already.
  adapter.addDriverFeatures();
}

// One chunk per logical device whose serial number is the member's.
void linkPoolMembers(ZeltVirtualPool* pool, const JovPoolRecord& record,
                     const std::vector<ZeltLogicalDevice*>& devices) {
  // A member whose serial number matches no device leaves no chunk and no log entry, so a pool can
  // end up with fewer chunks than its record has members.
  for (const JovPoolMemberRecord& member : record.members) {
    for (ZeltLogicalDevice* device : devices) {
      if (member.serial != device->getSerialNum()) continue;
      auto* chunk = new ZeltChunk();
      chunk->setProvider(device);
      // Only the first range is carried over. A member with rangeCount 0 still gets its chunk,
      // with the range the chunk was constructed with.
      if (member.rangeCount >= 1) {
        chunk->setStartRange(member.firstRangeStart);
        chunk->setEndRange(member.firstRangeEnd);
      }
      // The chunk becomes the pool's child, while the device stays a child of the adapter and is
      // merely referred to as provider.
      pool->addChild(chunk);
    }
  }
}

// One chunk per pool whose identifier is the member's; the pool's use grows
// by the member's size.
void linkVolumeMembers(ZeltVirtualVolume* volume, const JovVolumeRecord& record,
                       const std::vector<ZeltVirtualPool*>& pools) {
  for (const JovVolumeMemberRecord& member : record.members) {
    for (ZeltVirtualPool* pool : pools) {
      if (pool->getVirtualPoolID() != member.poolId) continue;
      auto* chunk = new ZeltChunk();
      chunk->setProvider(pool);
      chunk->setMaxAllowedChunks(member.maxChunks);
      chunk->setUsedSizeFromPool(member.usedSize);
      // Runs once per matching member, so a pool that serves two volumes gets two calls, one with
      // each size.
      pool->setUsedCapacity(member.usedSize);
      // One internal pool among the members is enough to mark the volume.
      // ZeltAdapter::deleteVirtualVolume puts the same question to the pools to decide which of
      // them go together with the volume.
      if (pool->isDataCacheInternalPool()) volume->setDataCacheVolume(true);
      volume->addChild(chunk);
      pool->setUsedByVolume(true);
    }
  }
}

// The pointers returned are for linking only; the devices hang below the adapter. An empty vector
// stands for a failed request as well as for a driver without devices, and build treats both
// alike.
std::vector<ZeltLogicalDevice*> addLogicalDevices(ZeltAdapter& adapter, ZeltLinuxIoctlCommand& command) {
  std::vector<ZeltLogicalDevice*> devices;
  auto buffer = fetchReply(command, &ZeltLinuxIoctlCommand::getLogicalDeviceInfo,
                           "Failed to allocate for pLDBuffer prior to getting device information",
                           "getLogicalDeviceInfo method");
  if (!buffer) return devices;
  adapter.numberofLogicalDevices = jovDeviceCount(*buffer);
  for (unsigned i = 0; i < adapter.numberofLogicalDevices; ++i) {
    // The reply is freed when this function returns, so a device must not keep pointers into it.
    ZeltLogicalDevice* device = ZeltLogicalDevice::build(buffer.get(), i);
    adapter.addChild(device);
    devices.push_back(device);
  }
  return devices;
}

std::vector<ZeltVirtualPool*> addPools(ZeltAdapter& adapter, ZeltLinuxIoctlCommand& command,
                                       const std::vector<ZeltLogicalDevice*>& devices) {
  std::vector<ZeltVirtualPool*> pools;
  auto buffer = fetchReply(command, &ZeltLinuxIoctlCommand::getTierInfo,
                           "Failed to allocate for pTierBuffer prior to getting tier information", "getTierInfo method");
  if (!buffer) return pools;
  adapter.numberofVirtualPools = jovPoolCount(*buffer);
  for (unsigned i = 0; i < adapter.numberofVirtualPools; ++i) {
    ZeltVirtualPool* pool = ZeltVirtualPool::build(buffer.get(), i);
    // The same index goes to build and to readJovPool, which keeps the pool and the member list
    // from the same record.
    linkPoolMembers(pool, readJovPool(*buffer, i), devices);
    adapter.addChild(pool);
    pools.push_back(pool);
  }
  return pools;
}

void addVolumes(ZeltAdapter& adapter, ZeltLinuxIoctlCommand& command, const std::vector<ZeltVirtualPool*>& pools) {
  auto buffer = fetchReply(command, &ZeltLinuxIoctlCommand::getVirtualDeviceInfo,
                           "Failed to allocate for pVDBuffer prior to getting virtual device information",
                           "getVirtualDeviceInfo method");
  if (!buffer) return;
  adapter.numberofVirtualVolumes = jovVolumeCount(*buffer);
  for (unsigned i = 0; i < adapter.numberofVirtualVolumes; ++i) {
    ZeltVirtualVolume* volume = ZeltVirtualVolume::build(buffer.get(), i);
    linkVolumeMembers(volume, readJovVolume(*buffer, i), pools);
    adapter.addChild(volume);
  }
}

}  // namespace

// Returns null only when the daemon information cannot be had; otherwise the caller takes over the
// adapter.
ZeltAdapter* ZeltAdapter::build() {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE, "ZeltAdapter* ZeltAdapter::build()");
  // Held by a smart pointer so that the early null return below frees it; the other returns give
  // it up with release().
  std::unique_ptr<ZeltAdapter> adapter(new ZeltAdapter());
  adapter->setAll(0);
  ZeltLinuxIoctlCommand command;

  auto info = fetchReply(command, &ZeltLinuxIoctlCommand::getJovDaemonInfo,
                         "Failed to allocate for pInfBuffer prior to getting driver information",
                         "getJovDaemonInfo method");
  if (!info) return nullptr;
  copyDaemonInfo(*adapter, readJovDaemonInfo(*info));
  // A disabled feature is no failure: the caller gets an adapter with the daemon information but
  // without devices, pools or volumes.
  if (adapter->vandrellPlusEnabled == 0) {
    ZeltTracePrintf("ZeltAdapter::build - vandrellPlus feature is disabled");
    return adapter.release();
  }

  std::vector<ZeltLogicalDevice*> devices = addLogicalDevices(*adapter, command);
  // Without devices no pool could be linked, so the tier request is not even sent; the same goes
  // for volumes without pools.
  if (devices.empty()) return adapter.release();
  std::vector<ZeltVirtualPool*> pools = addPools(*adapter, command, devices);
  if (pools.empty()) return adapter.release();
  addVolumes(*adapter, command, pools);
  return adapter.release();
}

STOR_NAMESPACE_END
