// Partition information from the partition cache (with the walk position
// kept in the cache) or from the cached device configuration.

#include "rezapi/exports/containers/info/RezPartitionInfo.h"

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/commands/devices/CtQelIoAdapterConfig.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/vocabulary/RezOptionBits.h"
#include "rezapi/commands/devices/ScsiDevice.h"

using namespace STORLIB_NS;

namespace {

constexpr unsigned int REZ_STS_NO_MORE_PARTITIONS = 13;
constexpr uint32_t kNone = 0xFFFFFFFFu;

// The tests run in order of precedence and the first match wins. A free element is 0 whatever its
// flags say, and an element of another kind with flags 0x40000001 gives 5 rather than 1, because
// the high bit is tested first. State 2 is what remains when nothing matches.
uint32_t partitionState(const REZ_PARTITION_CACHE_ELEMENT& e) {
  const Partition& p = e.partition;
  const uint32_t kind = e.kind();
  const uint32_t flags = p.Flags();
  if (kind == PCE_FREE || kind == PCE_FREE_NO_MBR) return 0;
  if (kind == PCE_ON_DISK) return 6;
  if ((flags & 0x1000) != 0 || p.bytes[224] == 2) return 3;
  // DeadMembers is a bit mask indexed by member: index 3 with mask 0x8 shifts down to 1 and gives
  // state 4. The bound keeps the shift below 32; a larger index skips the mask and reaches 4 only
  // through PCE_NO_MBR.
  if ((p.MemberIndex() < 32 && (p.DeadMembers() >> p.MemberIndex() & 1u) != 0) || kind == PCE_NO_MBR) return 4;
  if ((flags & 0x40000000) != 0) return 5;
  if ((flags & 1u) != 0) return 1;
  return 2;
}

// Writes a 12-byte identifier: number, uid, serial number. A cached uid of 0 counts as not cached
// and is asked for with CTGetUid; if that call leaves uid alone, 0 is recorded.
void setOwner(REZAPI_CONTEXT* ctx, unsigned char* info, size_t offset, uint32_t number) {
  uint32_t uid = CT_CachedUid(ctx, number);
  if (uid == 0) CTGetUid(ctx, number, &uid);
  setRecordU32(info, offset, number);
  setRecordU32(info, offset + 4, uid);
  setRecordU32(info, offset + 8, ctx->generalInfo.serialNumber(0));
}

void setNone(unsigned char* info, size_t offset) {
  setRecordU32(info, offset, kNone);
  setRecordU32(info, offset + 4, 0);
  setRecordU32(info, offset + 8, 0);
}

// Clears and fills only the first 120 of the record's 160 bytes; the rest stays as the caller left
// it. The first 72 bytes follow the layout of REZ_PARTITION, so a returned record can serve as the
// key of the next walk step.
void describe(REZAPI_CONTEXT* ctx, const REZ_PARTITION_CACHE_ELEMENT& e, unsigned char* info) {
  const Partition& p = e.partition;
  memset(info, 0, 120);
  REZ_STORAGE_DEVICE device;
  memset(&device, 0, sizeof device);
  SCSI_GetStandardID(ctx, &device, static_cast<int>(p.Device()));
  memcpy(info, &device, sizeof device);
  // The cache counts in 512-byte sectors and the record in bytes: a start of 2048 is stored as
  // 1048576.
  setRecordU64(info, 56, p.SS64() * 512);
  setRecordU64(info, 64, p.SC64() * 512);
  const uint32_t state = partitionState(e);
  setRecordU32(info, PI_STATE, state);
  setRecordU32(info, PI_OWNER_TYPE, CT_GetRezCtrType(p.PrimaryType()));
  // States 0 and 5 carry no owner, and a second owner is filled in for state 1 alone. The type
  // fields are written in every state.
  if (state >= 1 && state <= 6 && state != 5) {
    setOwner(ctx, info, PI_OWNER, p.PrimaryContainer());
  } else {
    setNone(info, PI_OWNER);
  }
  setRecordU32(info, PI_SECOND_TYPE, CT_GetRezCtrType(p.SecondaryType()));
  if (state == 1) {
    setOwner(ctx, info, PI_SECOND, p.SecondaryContainer());
  } else {
    setNone(info, PI_SECOND);
  }
  setRecordU32(info, PI_READ_ONLY, p.readOnly() != 0 ? 1 : 0);
  setRecordU32(info, PI_MEMBER_INDEX_SET, p.MemberIndex() != 0 ? 1 : 0);
  setRecordU32(info, PI_WORD_176, recordU32(p.bytes, 176));
}

// Compares the key with the start of the last returned record by bus, target, lun, offset and
// size. Other words of the device are ignored, so a caller may leave them unset.
bool sameAsLast(const REZ_PARTITION_CACHE* cache, const REZ_PARTITION& key) {
  REZ_PARTITION last;
  memcpy(&last, cache->lastReturned, sizeof last);
  return last.device.word[REZ_DEVICE_BUS] == key.device.word[REZ_DEVICE_BUS] &&
         last.device.word[REZ_DEVICE_TARGET] == key.device.word[REZ_DEVICE_TARGET] &&
         last.device.word[REZ_DEVICE_LUN] == key.device.word[REZ_DEVICE_LUN] && last.offset == key.offset &&
         last.size == key.size;
}

// The first entry at or after `from` that lies on a drive.
uint32_t nextWithDevice(const REZ_PARTITION_CACHE* cache, uint32_t from) {
  uint32_t i = from;
  while (i < cache->count && cache->elements[i].partition.Device() == kNone) ++i;
  // Equals cache->count when no further entry lies on a drive, which classicSource takes as the
  // end of the walk.
  return i;
}

// Places cache->cursor on an element, then describes it. A null key starts a walk at the first
// drive entry, a key equal to the last answer steps on from the cursor, and another key is
// searched for in the cache.
unsigned int classicSource(REZAPI_CONTEXT* ctx, int walk, const REZ_PARTITION* key, unsigned char* info) {
  REZ_PARTITION_CACHE* cache = CT_PartitionCacheOf(ctx);
  if (key == nullptr) {
    if (walk == 0) return REZ_STS_BAD_PARAMETER;
    // A walk starts from an invalidated cache; later steps only ask for an update, so that the
    // cursor keeps its meaning between calls.
    CT_InvalidateCache(ctx);
    CT_UpdateCache(ctx);
    if (cache->count == 0) return REZ_STS_NO_MORE_PARTITIONS;
    cache->cursor = nextWithDevice(cache, 0);
  } else {
    CT_UpdateCache(ctx);
    // Stepping from the cursor avoids the search. It also gets past two elements with the same
    // drive, offset and size, where a search would find the first one again each time.
    if (walk != 0 && cache->cursor < cache->count && sameAsLast(cache, *key)) {
      cache->cursor = nextWithDevice(cache, cache->cursor + 1);
    } else {
      const uint32_t handle = SCSI_GetInternalID(ctx, &key->device);
      uint32_t found = cache->count;
      for (uint32_t i = 0; i < cache->count && found == cache->count; ++i) {
        const Partition& p = cache->elements[i].partition;
        if (p.Device() != handle) continue;
        // A key offset of 0 matches the first entry on the drive, whatever its start and size.
        // Otherwise both must match exactly in bytes.
        if (key->offset == 0 || (p.SS64() * 512 == key->offset && p.SC64() * 512 == key->size)) found = i;
      }
      if (found == cache->count) return REZ_STS_NO_MORE_PARTITIONS;
      // A single query stays on the match. A walk moves past it: with a match at 4 and no drive at
      // 5, the cursor becomes 6.
      cache->cursor = walk != 0 ? nextWithDevice(cache, found + 1) : found;
    }
  }
  if (cache->cursor >= cache->count) return REZ_STS_NO_MORE_PARTITIONS;
  const REZ_PARTITION_CACHE_ELEMENT& e = cache->elements[cache->cursor];
  // Such an element is answered like the end of the list, and info is left untouched.
  if (e.kind() == PCE_ON_CONTAINER && e.partition.PrimaryType() != FW_PASS_THROUGH) return REZ_STS_NO_MORE_PARTITIONS;
  describe(ctx, e, info);
  // Remembered for single queries too, so a walk can continue from a partition that was first
  // asked for with walk 0.
  memcpy(cache->lastReturned, info, sizeof cache->lastReturned);
  return REZ_STS_SUCCESS;
}

// Writes defaults first and refines them when a segment matches, so info is already changed when
// 13 is returned for a miss. The key must lie outside info, which is cleared before the key is
// copied.
unsigned int cachedPartitionSource(REZAPI_CONTEXT* ctx, int walk, const REZ_PARTITION* key, unsigned char* info) {
  if (walk != 0) return REZ_STS_NO_MORE_PARTITIONS;
  if (key == nullptr) return REZ_STS_BAD_PARAMETER;
  memset(info, 0, 120);
  memcpy(info, key, sizeof *key);
  setRecordU32(info, PI_STATE, 4);
  setRecordU32(info, PI_OWNER_TYPE, 22);
  setRecordU32(info, PI_OWNER, kNone);
  setRecordU32(info, PI_OWNER + 4, kNone);
  setRecordU32(info, PI_OWNER + 8, ctx->relatedHandles[0].serialWord1);
  setNone(info, PI_SECOND);
  RezQelIoAdapterConfig* config = ctx->pQelIoConfig;
  if (config == nullptr) return REZ_STS_NO_MORE_PARTITIONS;
  for (const auto& drive : config->phyDevs) {
    if (drive->bus() != key->device.word[REZ_DEVICE_BUS] || drive->target() != key->device.word[REZ_DEVICE_TARGET] ||
        drive->lun() != key->device.word[REZ_DEVICE_LUN]) {
      continue;
    }
    const uint64_t blockSize = recordU32(drive->bytes, 64);
    // The size is a divisor below, so a drive that reports 0 is passed over.
    if (blockSize == 0) continue;
    for (const RezQelIoSegmentInfo* segment : drive->segments) {
      const unsigned char* s = segment->bytes;
      // Segments count in the drive's own blocks: an offset of 1048576 is compared as 2048 with
      // 512-byte blocks and as 256 with 4096-byte blocks.
      if (recordU64(s, 16) != key->offset / blockSize || recordU64(s, 24) != key->size / blockSize) continue;
      const uint32_t flags = recordU32(s, 12);
      // Bit value 2 is tested before 4, so flags 6 gives state 3, flags 4 gives 4 and flags 0
      // gives 1.
      setRecordU32(info, PI_STATE, (flags & 2u) != 0 ? 3 : (flags & 4u) != 0 ? 4 : 1);
      // A segment without a logical device keeps the default owner written above.
      if (const RezQelIoLogDevInfo* owner = segment->logDev()) {
        setRecordU32(info, PI_OWNER_TYPE, CT_ConvertQelIoLogDevType(recordU32(owner->bytes, 48)));
        setRecordU32(info, PI_OWNER, recordU32(owner->bytes, 20));
        setRecordU32(info, PI_OWNER + 4, recordU32(owner->bytes, 24));
      }
      setRecordU32(info, PI_MEMBER_INDEX_SET, recordU16(s, 10) == 0 ? 1 : 0);
      return REZ_STS_SUCCESS;
    }
  }
  return REZ_STS_NO_MORE_PARTITIONS;
}

}  // namespace

extern "C" REZ_EXPORT unsigned int RezGetRezPartitionInfo(void* handle, int walk, const REZ_PARTITION* partition,
                                                          REZ_PARTITION_INFO* info) {
  return RezRunExport("RezGetRezPartitionInfo", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (info == nullptr) return REZ_STS_BAD_PARAMETER;
                        // The controller's option bit picks the source. With it set, any nonzero
                        // walk returns 13, since cachedPartitionSource answers single queries
                        // only.
                        if ((ctx->generalInfo.supportedOptions3() & OPTIONS3_DEVICE_COMMANDS) != 0) {
                          return cachedPartitionSource(ctx, walk, partition, info->bytes);
                        }
                        return classicSource(ctx, walk, partition, info->bytes);
                      });
}

// Uses the device configuration without looking at the option bit that RezGetRezPartitionInfo
// tests.
extern "C" REZ_EXPORT unsigned int RezNewGetRezPartitionInfo(void* handle, int walk, const REZ_PARTITION* partition,
                                                             REZ_PARTITION_INFO* info) {
  return RezRunExport("RezNewGetRezPartitionInfo", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (info == nullptr) return REZ_STS_BAD_PARAMETER;
                        return cachedPartitionSource(ctx, walk, partition, info->bytes);
                      });
}
