// Setting and reading a container's cache settings and cache mode: from the
// cached device configuration when the context has one, else from the
// controller's container record, its first member partition or its cache
// statistics; a container the controller does not know is answered from
// the offline logical devices or the missing-container reconstruction.

#include "rezapi/exports/containers/change/RezContainerCacheSettings.h"

#include <algorithm>
#include <new>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtCacheCommands.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/partitions/CtMissingContainers.h"
#include "rezapi/commands/partitions/CtPartition.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/commands/devices/CtQelIoAdapterConfig.h"
#include "rezapi/os/host/FauxHostDisk.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/exports/containers/checks/RezContainerSettingChecks.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/vocabulary/RezOptionBits.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t FEATURE_CACHE_PARAMETERS = 1u << 18;

// Logical-device record fields.
constexpr size_t LD_CONTAINER = 20;
constexpr size_t LD_READ_CACHE = 144;
constexpr size_t LD_WRITE_CACHE = 148;
constexpr size_t LD_WRITE_CACHE_STATE = 152;
constexpr size_t LD_WRITE_CACHE_STATUS = 156;

// Member partition entry: its write-cache and read-cache bytes.
constexpr size_t PARTITION_WRITE_CACHE = 136;
constexpr size_t PARTITION_READ_CACHE = 137;

// Container record: the containers that snapshots and a migrating container
// refer to.
constexpr size_t CTTYPE_RELATED_540 = 540;
constexpr size_t CTTYPE_RELATED_544 = 544;

// A migrating container's record that leads back to itself must not send the
// read round in circles.
constexpr int kMaxReferralDepth = 8;
// Room for member entries in the missing-container record, whatever the
// controller reports as its member limit.
constexpr uint32_t kMaxRecordMembers = 1024;

struct CachePair {
  uint32_t read = 0;
  uint32_t write = 0;
};

void store(unsigned int* out, const CachePair& pair) {
  out[0] = pair.read;
  out[1] = pair.write;
}

// The cached logical device of the container: top-level devices first, then
// member devices, each in list order.
const RezQelIoLogDevInfo* cachedLogicalDevice(const REZAPI_CONTEXT* ctx, uint32_t number) {
  const RezQelIoAdapterConfig* config = ctx->pQelIoConfig;
  for (const auto* list : {&config->topLogDevs, &config->memberLogDevs}) {
    for (const auto& device : *list) {
      if (recordU32(device->bytes, LD_CONTAINER) == number) return device.get();
    }
  }
  return nullptr;
}

// A container the controller does not know: 1 when it is an offline logical
// device or a missing container, else 11. Either way the pair is {0, 0}.
unsigned int missingContainer(REZAPI_CONTEXT* ctx, uint32_t number) {
  if ((ctx->generalInfo.supportedOptions2() & OPTIONS2_LOGICAL_DEVICES) != 0 &&
      ctx->pOfflineLogicalDevices != nullptr) {
    for (uint32_t i = 0; i < CT_OfflineCount(ctx); ++i) {
      const unsigned char* info = CT_OfflineInfo(ctx, i);
      if (info != nullptr && recordU32(info, LD_CONTAINER) == number) return REZ_STS_SUCCESS;
    }
    return REZ_STS_NO_CONTAINER;
  }
  const uint32_t members = std::min(ctx->generalInfo.maxContainerLimit(), kMaxRecordMembers);
  std::vector<unsigned char> info;
  try {
    info.assign(CI_MIN_SIZE + static_cast<size_t>(CI_MEMBER_SIZE) * members, 0);
  } catch (const std::bad_alloc&) {
    return REZ_STS_ALLOCATION_FAILED;
  }
  if (CT_GetPhantomContainer2(ctx, number, info.data(), static_cast<unsigned int>(info.size())) == 0) {
    return REZ_STS_NO_CONTAINER;
  }
  return REZ_STS_SUCCESS;
}

// The settings kept in the first member partition of a container record.
unsigned int firstMemberSettings(REZAPI_CONTEXT* ctx, const cttype& record, CachePair& pair) {
  Partition partition;
  const unsigned int status = CT_GetPartitionInMemory(ctx, record.slot(0), &partition);
  if (status != REZ_STS_SUCCESS) return status;
  pair.read = partition.bytes[PARTITION_READ_CACHE];
  pair.write = partition.bytes[PARTITION_WRITE_CACHE];
  return REZ_STS_SUCCESS;
}

// The settings of the container that a record refers to at `offset`; a
// container gone from the controller leaves the pair at {0, 0}.
unsigned int referredSettings(REZAPI_CONTEXT* ctx, const cttype& record, size_t offset, CachePair& pair) {
  cttype referred;
  unsigned int type = 0;
  if (CT_GetContainer(ctx, recordU32(record.bytes, offset), &referred, &type) == 0) return REZ_STS_SUCCESS;
  return firstMemberSettings(ctx, referred, pair);
}

unsigned int readSettings(REZAPI_CONTEXT* ctx, uint32_t number, CachePair& pair, int depth) {
  if (ctx->pQelIoConfig != nullptr) {
    if (const RezQelIoLogDevInfo* device = cachedLogicalDevice(ctx, number)) {
      pair.read = recordU32(device->bytes, LD_READ_CACHE);
      pair.write = recordU32(device->bytes, LD_WRITE_CACHE);
    }
    return REZ_STS_SUCCESS;
  }
  cttype record;
  unsigned int type = 0;
  if (CT_GetContainer(ctx, number, &record, &type) == 0) return missingContainer(ctx, number);
  switch (type) {
    case FW_VOLUME:
    case FW_MIRROR:
    case FW_STRIPE:
    case FW_RAID5:
    case FW_MIRROR_1E:
    case FW_RAID5EE:
    case FW_RAID6:
      return firstMemberSettings(ctx, record, pair);
    case FW_SNAPSHOT_RW:
      return referredSettings(ctx, record, CTTYPE_RELATED_540, pair);
    case FW_SNAPSHOT_RO:
      return referredSettings(ctx, record, CTTYPE_RELATED_544, pair);
    case FW_MORPH:
      if (depth >= kMaxReferralDepth) return REZ_STS_SUCCESS;
      return readSettings(ctx, recordU32(record.bytes, CTTYPE_RELATED_544), pair, depth + 1);
    default:
      // Other kinds keep no settings of their own.
      return REZ_STS_SUCCESS;
  }
}

CachePair cachedMode(const RezQelIoLogDevInfo& device) {
  const uint32_t state = recordU32(device.bytes, LD_WRITE_CACHE_STATE);
  uint32_t write = 0;
  if ((state & 1u) != 0) write += 8;
  if ((state & 2u) != 0) write += 4;
  if (recordU32(device.bytes, LD_WRITE_CACHE_STATUS) == 1) write += 2;
  return CachePair{recordU32(device.bytes, LD_READ_CACHE), write};
}

unsigned int readMode(REZAPI_CONTEXT* ctx, uint32_t number, CachePair& pair) {
  if (ctx->pQelIoConfig != nullptr) {
    if (const RezQelIoLogDevInfo* device = cachedLogicalDevice(ctx, number)) pair = cachedMode(*device);
    return REZ_STS_SUCCESS;
  }
  if ((ctx->generalInfo.enabledFeatures() & FEATURE_CACHE_PARAMETERS) == 0) return REZ_STS_SUCCESS;
  cttype record;
  unsigned int type = 0;
  if (CT_GetContainer(ctx, number, &record, &type) == 0) return missingContainer(ctx, number);
  std::vector<unsigned char> stats;
  try {
    stats.assign(CACHE_MODE_STATS_SIZE, 0);
  } catch (const std::bad_alloc&) {
    return REZ_STS_ALLOCATION_FAILED;
  }
  const unsigned int status = CT_GetGlobalCacheStats(ctx, 0, CACHE_MODE_STATS_SIZE, stats.data());
  if (status != REZ_STS_SUCCESS) return status;
  // The statistics hold records for the first 257 container numbers only.
  const size_t at = CACHE_STATS_FIRST_CONTAINER + static_cast<size_t>(CACHE_STATS_CONTAINER_SIZE) * number;
  if (at + CACHE_STATS_WRITE_MODE + 4 > stats.size()) return status;
  pair.read = recordU32(stats.data(), at + CACHE_STATS_READ_MODE);
  pair.write = recordU32(stats.data(), at + CACHE_STATS_WRITE_MODE);
  return status;
}

unsigned int setSettings(REZAPI_CONTEXT* ctx, uint32_t number, const unsigned int* settings) {
  REZ_GENERAL_INFO2 refreshed;
  RezGetGeneralInformation2Ex(ctx->hAdapter, 0, &refreshed, 0);
  if ((ctx->generalInfo.enabledFeatures() & FEATURE_CACHE_PARAMETERS) == 0) return REZ_STS_NOT_SUPPORTED;
  const unsigned int checked = RezCheckContainerForSetting(ctx, number);
  if (checked != REZ_STS_SUCCESS) return checked;

  return CT_UpdateCacheParms(ctx, number, CacheSetCommand(number, settings[0], settings[1]));
}

}  // namespace

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" {

REZ_EXPORT unsigned int RezContainerSetCacheParams(void* handle, const tag_REZ_CONTAINER* container,
                                                   const unsigned int* settings) {
  return RezRunExport("RezContainerSetCacheParams", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (container == nullptr || settings == nullptr) return REZ_STS_BAD_PARAMETER;
                        return setSettings(ctx, container->container, settings);
                      });
}

REZ_EXPORT unsigned int RezContainerGetCacheParams(void* handle, const tag_REZ_CONTAINER* container,
                                                   unsigned int* out, unsigned int nested) {
  // The nested word only travels to the container a migrating one names.
  (void)nested;
  return RezRunExport("RezContainerGetCacheParams", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (container == nullptr || out == nullptr) return REZ_STS_BAD_PARAMETER;
                        CachePair pair;
                        store(out, pair);
                        const unsigned int status = readSettings(ctx, container->container, pair, 0);
                        store(out, pair);
                        return status;
                      });
}

REZ_EXPORT unsigned int RezContainerGetCacheMode(void* handle, const tag_REZ_CONTAINER* container,
                                                 unsigned int* out) {
  return RezRunExport("RezContainerGetCacheMode", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (container == nullptr || out == nullptr) return REZ_STS_BAD_PARAMETER;
                        CachePair pair;
                        store(out, pair);
                        const unsigned int status = readMode(ctx, container->container, pair);
                        store(out, pair);
                        return status;
                      });
}
}
