// A container's firmware record and the context's online and offline
// logical-device lists, with the uid and information arrays beside them and
// the renumbering of offline containers that share a number.

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <bitset>
#include <new>
#include <vector>

#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/vocabulary/CtLogCommands.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/transport/RezApiFibDebugger.h"
#include "rezapi/vocabulary/RezOptionBits.h"
#include "rezapi/os/trace/RezThrow.h"

// Reads single container records, falling back to an older command and layout, and maintains the
// context's lists of online and offline logical devices. A list is a byte buffer with the entry
// count at 4 and the entries from 8 on, sized for the limit kept in the context.
// CT_UpdateContainerLists fetches the online list before the offline one, because the online fetch
// resets the pending pool numbers that both draw on. It then builds the uid and information
// arrays, whose indexes run in step with the lists. The accessors and CT_FindCtrNumFromHandle only
// read this state, so they show what the last fetch left.
STOR_NAMESPACE_BEGIN

namespace {

enum : uint32_t {
  CT_GET_CONTAINER_INFO_OLD = 5,
  CT_GET_CONTAINER_INFO = 178,
  CT_GET_CONTAINER_LIST = 229,
  CT_VANDRELL = 254,
  OPTIONS2_NO_OLD_CONTAINER_INFO = 1u << 4,
  OPTIONS3_CACHE_POOL_3 = 1u << 17,
  LIMIT_SLOT = 0,
  // A controller's own limit is far below this; a larger word is not believed.
  MAX_LOGICAL_DEVICES = 4096,
  PENDING_POOL_ROOM = 512,
  // A reply size in bytes must stay below the size word's flag bit.
  VANDRELL_LIST_MAX_ENTRIES = 0x1FFFFFFFu
};

using UsedMap = std::bitset<MAX_CONTAINER_NUMBERS>;

// Numbers beyond the map, including the 0xFFFFFFFF that stands for no container, are ignored here
// and reported as unused by isUsed. They therefore never count as duplicates.
void markUsed(UsedMap& map, uint32_t number) {
  if (number < MAX_CONTAINER_NUMBERS) map.set(number);
}
bool isUsed(const UsedMap& map, uint32_t number) { return number < MAX_CONTAINER_NUMBERS && map.test(number); }

// Spreads the shorter old layout over the current one. The 32 words at 12 to 139 move to 20 to
// 147, the word at 140 moves to 16, and the 564 bytes from 144 move to 532. The current layout has
// more room between 148 and 531, which the old record cannot fill, so the clearing up front is
// what makes that range and the word at 8 read as zero.
void convertOldRecord(const unsigned char* old, cttype* record) {
  memset(record->bytes, 0, sizeof record->bytes);
  setRecordU32(record->bytes, 0, recordU32(old, 0));
  setRecordU32(record->bytes, 4, recordU32(old, 4));
  setRecordU32(record->bytes, 12, recordU32(old, 8));
  setRecordU32(record->bytes, 16, recordU32(old, 140));
  memcpy(record->bytes + 20, old + 12, 32 * 4);
  memcpy(record->bytes + 532, old + 144, 564);
}

// Returned by reference so that callers can fill it on first use; 0 means the limit has not been
// obtained yet.
uint32_t& limitOf(REZAPI_CONTEXT* ctx) { return ctx->logicalDeviceCounters[LIMIT_SLOT]; }

unsigned char*& listOf(REZAPI_CONTEXT* ctx, QELIO_COMMANDS_T which) {
  return which == QELIO_CMD_GET_LOGDEV_LIST ? ctx->pOnlineLogicalDevices : ctx->pOfflineLogicalDevices;
}

// Only the count is cleared. The buffer stays allocated for the next fetch, and the accessors see
// an empty list.
void emptyList(unsigned char* list) {
  if (list != nullptr) setRecordU32(list, 4, 0);
}

unsigned int mapListStatus(uint32_t r2) {
  switch (r2) {
    case 218:
      return REZ_STS_SUCCESS;
    case 219:
      return 12;
    case 226:
      return 6;
    default:
      return 37;
  }
}

// Sends CT 234 for one logical device into record; 1 when the FIB and its
// status word (r2) say success.
bool readLogDevInfo(REZAPI_CONTEXT* ctx, uint32_t id, uint32_t which, unsigned char* record, unsigned int* status) {
  uint32_t w0 = id;
  uint32_t w1 = which;
  // Preset to the success code, so a reply that leaves the third word alone counts as success and
  // only a different value written there fails.
  uint32_t w2 = 218;
  *status = CT_SendReceiveFIB(ctx, CT_GET_LOGDEV_INFO, &w0, &w1, &w2, nullptr, 0, record, LOGDEV_INFO_SIZE, 0);
  return *status == REZ_STS_SUCCESS && w2 == 218;
}

// Adds the cache-pool containers the controller leaves out of its lists,
// as far as the list has room; numbers not found stay pending.
void addPendingPoolContainers(REZAPI_CONTEXT* ctx, QELIO_COMMANDS_T which, unsigned char* list, uint32_t limit) {
  REZ_PENDING_POOL_LIST& pending = CT_PendingPoolListOf(ctx);
  // The pool numbers are fetched once and shared by the online and offline passes. The mark is set
  // even when the fetch fails, so the second pass then works with an empty list and does not ask
  // again.
  if (!pending.read) {
    int32_t numbers[PENDING_POOL_ROOM] = {};
    uint32_t count = PENDING_POOL_ROOM;
    pending.numbers.clear();
    if (CT_GetVandrellContainerList(ctx, numbers, &count) == REZ_STS_SUCCESS) {
      pending.numbers.assign(numbers, numbers + count);
    }
    pending.read = true;
  }
  unsigned char info[LOGDEV_INFO_SIZE];
  // The header has no increment because erasing moves the next number to index i; only a number
  // that stays pending advances it. The limit test keeps the appends inside the buffer, which has
  // room for exactly that many entries.
  for (size_t i = 0; i < pending.numbers.size() && recordU32(list, 4) < limit;) {
    const uint32_t number = static_cast<uint32_t>(pending.numbers[i]);
    RezDebugPrintf("Looking for Vandrell %d ", number);
    unsigned int status = 0;
    if (readLogDevInfo(ctx, number, which, info, &status) && LogDevInfo{info}.isCachePoolMember()) {
      const uint32_t n = recordU32(list, 4);
      // The new entry goes behind the last one and the count follows: with 3 entries present it is
      // written at offset 20 and the count becomes 4.
      setRecordU32(list, 8 + 4 * n, number);
      setRecordU32(list, 4, n + 1);
      RezDebugPrintf("Vandrell %d found in %s", number,
                     which == QELIO_CMD_GET_LOGDEV_LIST ? "QELIO_CMD_GET_LOGDEV_LIST" : "QELIO_CMD_GET_OFFLINE_LOGDEV_LIST");
      // Once placed in one list, the number must leave the pending set, or the offline pass could
      // look it up and add it again.
      pending.numbers.erase(pending.numbers.begin() + static_cast<long>(i));
      continue;
    }
    ++i;
  }
}

void logOfflineRecord(uint32_t index, const unsigned char* r) {
  auto w = [r](size_t offset) { return recordU32(r, offset); };
  RezDebugPrintf("index:%d  devInfo:%x", index, w(0));
  RezDebugPrintf("supportedOptions1:%x  supportedOptions2:%x", w(4), w(8));
  RezDebugPrintf("hLogDev:%x  containerNum:%d  uid:%x", w(16), w(20), w(24));
  RezDebugPrintf("raidType:%d  numChildren:%d", w(48), w(56));
  RezDebugPrintf("hParentLogDev:%x  childOffset:%d", w(52), w(60));
  RezDebugPrintf("numBlocks:%x  blockSize:%x  stripeSize:%x", w(64), w(80), w(84));
  RezDebugPrintf("flags1:%x  flags2:%x  performanceFlags:%x  forceOnlineFlags:%x", w(88), w(92), w(104), w(108));
  RezDebugPrintf("faultState:%x  onlineState:%x", w(96), w(100));
  RezDebugPrintf("taskType:%x  taskProgress:%x  taskState:%x  taskPriority:%x", w(120), w(124), w(128), w(132));
  RezDebugPrintf("readCacheSetting:%x  writeCacheSetting:%x  writeCacheFlags:%x  writeCacheMode:%x", w(144), w(148),
                 w(152), w(156));
  RezDebugPrintf("r6TableVersion:%x  r6NumData:%x  r6NumParity:%x  r6RebuildPartitionMap:%x", w(160), w(164), w(168),
                 w(172));
  RezDebugPrintf("ssFlags:%x  ssHOriginal:%x  ssUsedBlocks:%x  ssAlertAtBlock:%x", w(192), w(196), w(200), w(204));
  RezDebugPrintf("hMorphSource:%x  hMorphDestination:%x", w(224), w(228));
  RezDebugPrintf("badUnitCount:%d", w(264));
  // One byte more than the name field, all zero, so that a name filling its 16 bytes still ends in
  // a terminator when printed.
  char name[17] = {};
  memcpy(name, r + 296, 16);
  RezDebugPrintf("name:%s", name);
}

}  // namespace

// Returns 1 when the container exists and 0 when it does not; transport failures other than an
// unknown command are thrown if the fallback is open. record must not be null, while type may be.
int CT_GetContainer(REZAPI_CONTEXT* ctx, unsigned int container, cttype* record, unsigned int* type) {
  RezApiEntryExit trace("CT_GetContainer");
  uint32_t w0 = container;
  unsigned int status = CT_SendReceiveFIB(ctx, CT_GET_CONTAINER_INFO, &w0, nullptr, nullptr, nullptr, 0, record->bytes,
                                          CTTYPE_SIZE, 0);
  if (status != REZ_STS_SUCCESS) {
    // A controller with this option has no older command to fall back on, so a failure of whatever
    // kind is reported as no container.
    if ((ctx->generalInfo.supportedOptions2() & OPTIONS2_NO_OLD_CONTAINER_INFO) != 0) return 0;
    if (status != REZ_STS_CT_BAD_STATUS) faos_Throw(status, "CT_GetContainer");
    unsigned char old[CTTYPE_OLD_SIZE] = {};
    // The first call may have overwritten the word, so the container number has to be loaded again
    // before the retry.
    w0 = container;
    status = CT_SendReceiveFIB(ctx, CT_GET_CONTAINER_INFO_OLD, &w0, nullptr, nullptr, nullptr, 0, old, sizeof old, 0);
    if (status == REZ_STS_CT_BAD_STATUS) return 0;
    if (status != REZ_STS_SUCCESS) faos_Throw(status, "CT_GetContainer");
    convertOldRecord(old, record);
  }
  if (type != nullptr) *type = w0;
  // Types 5 and 6 are the snapshot types FW_SNAPSHOT_RW and FW_SNAPSHOT_RO, which count as
  // existing even without entries. *type has been filled in either way, so the return value must
  // be checked before it is used.
  return record->Entries() != 0 || w0 == 5 || w0 == 6 ? 1 : 0;
}

unsigned int CT_GetContainerList(REZAPI_CONTEXT* ctx, QELIO_COMMANDS_T which) {
  RezApiEntryExit trace("CT_GetContainerList");
  if (which != QELIO_CMD_GET_LOGDEV_LIST && which != QELIO_CMD_GET_OFFLINE_LOGDEV_LIST) {
    faos_Throw(7, "CT_GetContainerList");
  }
  unsigned char*& list = listOf(ctx, which);
  // The limit is asked for once and then kept; a limit of 0 is asked for again on each call.
  if (limitOf(ctx) == 0) {
    limitOf(ctx) = std::min<uint32_t>(CT_GetContainerCount(ctx, nullptr, nullptr, nullptr, nullptr, 0),
                                      MAX_LOGICAL_DEVICES);
  }
  const uint32_t limit = limitOf(ctx);
  if (limit == 0) {
    emptyList(list);
    return 0;
  }
  if ((ctx->generalInfo.supportedOptions2() & OPTIONS2_LOGICAL_DEVICES) == 0) return 0;
  // Eight bytes of header and four per entry: a limit of 100 gives 408 bytes, and the cap of 4096
  // gives 16392.
  const uint32_t size = 4 * limit + 8;
  // The buffer is reused by later calls, so the limit must not grow once a list has been
  // allocated.
  if (list == nullptr) {
    list = new (std::nothrow) unsigned char[size]();
    if (list == nullptr) faos_Throw(91, "CT_GetContainerList");
  }
  // The online fetch opens a new round. An offline fetch on its own works with the pool numbers
  // left from the previous round.
  if (which == QELIO_CMD_GET_LOGDEV_LIST) CT_PendingPoolListOf(ctx).read = false;

  uint32_t w0 = which;
  uint32_t w1 = 0;
  uint32_t w2 = 218;
  unsigned int fib = CT_SendReceiveFIB(ctx, CT_GET_CONTAINER_LIST, &w0, &w1, &w2, nullptr, 0, list, size, 0);
  RezDebugPrintf("CT_GET_CONTAINER_LIST  rezStatus:%d  status:%d", fib, w2);
  if (fib != REZ_STS_SUCCESS) {
    // Emptied before the throw so that the accessors do not read leftovers of an earlier or
    // partial reply.
    emptyList(list);
    faos_Throw(fib, "CT_GetContainerList");
  }
  // The reply may claim more entries than the list holds.
  if (recordU32(list, 4) > limit) setRecordU32(list, 4, limit);
  unsigned int mapped = mapListStatus(w2);
  // A refused list is emptied here, but the throw waits until the pool containers have been added
  // and the result logged. The list may therefore hold pool entries when the exception leaves.
  if (mapped != REZ_STS_SUCCESS) emptyList(list);
  if ((ctx->generalInfo.supportedOptions3() & OPTIONS3_CACHE_POOL_3) != 0) {
    addPendingPoolContainers(ctx, which, list, limit);
  }
  const uint32_t count = recordU32(list, 4);
  RezDebugPrintf("age:%x  numLogDev:%d", recordU32(list, 0), count);
  for (uint32_t i = 0; i < count; ++i) RezDebugPrintf("index:%d  logDev:%x", i, recordU32(list, 8 + 4 * i));
  if (mapped != REZ_STS_SUCCESS) faos_Throw(mapped, "CT_GetContainerList");
  return count;
}

unsigned int CT_UpdateContainerLists(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("CT_UpdateContainerLists");
  // Without logical-device support the lists stay as they are. The caller gets 31, but the limit
  // has been obtained.
  if ((ctx->generalInfo.supportedOptions2() & OPTIONS2_LOGICAL_DEVICES) == 0) {
    if (limitOf(ctx) == 0) {
      limitOf(ctx) = std::min<uint32_t>(CT_GetContainerCount(ctx, nullptr, nullptr, nullptr, nullptr, 0),
                                        MAX_LOGICAL_DEVICES);
    }
    return 31;
  }
  const uint32_t online = CT_GetContainerList(ctx, QELIO_CMD_GET_LOGDEV_LIST);
  const uint32_t offline = CT_GetContainerList(ctx, QELIO_CMD_GET_OFFLINE_LOGDEV_LIST);

  // With nothing offline the old array is kept; CT_OfflineInfo checks the count first and so does
  // not expose it. Otherwise the pointer is replaced right after the delete, so a failed
  // allocation leaves null and not a freed address.
  if (offline != 0) {
    delete[] ctx->pOfflineInfo;
    ctx->pOfflineInfo = new (std::nothrow) unsigned char[static_cast<size_t>(offline) * LOGDEV_INFO_SIZE]();
    if (ctx->pOfflineInfo == nullptr) faos_Throw(91, "CT_UpdateContainerLists");
  }
  delete[] ctx->pOnlineUids;
  // The extra word keeps the array from having zero length when nothing is online.
  ctx->pOnlineUids = new (std::nothrow) unsigned char[4 * static_cast<size_t>(online) + 4]();
  if (ctx->pOnlineUids == nullptr) faos_Throw(91, "CT_UpdateContainerLists");

  UsedMap onlineUsed;
  for (uint32_t i = 0; i < online; ++i) {
    const uint32_t number = CT_OnlineEntry(ctx, i);
    if (number != 0xFFFFFFFFu) markUsed(onlineUsed, number);
    uint32_t uid = 0;
    // The call can write to uid and still return a failure, hence the reset. The slot is filled in
    // either case to keep the array in step with the online list.
    if (CT_GetContainerSerialNumber(ctx, number, &uid) != REZ_STS_SUCCESS) uid = 0;
    setRecordU32(ctx->pOnlineUids, 4 * i, uid);
  }

  UsedMap offlineUsed;
  for (uint32_t i = 0; i < offline; ++i) {
    unsigned char* record = ctx->pOfflineInfo + static_cast<size_t>(i) * LOGDEV_INFO_SIZE;
    unsigned int status = 0;
    bool good = readLogDevInfo(ctx, CT_OfflineEntry(ctx, i), 1, record, &status);
    RezDebugPrintf("CT_GET_LOGDEV_INFO  rezStatus:%d  status:%d", status, good ? 218 : 0);
    if (good && LogDevInfo{record}.containerNum() != 0xFFFFFFFFu) {
      markUsed(offlineUsed, LogDevInfo{record}.containerNum());
      logOfflineRecord(i, record);
    } else {
      // A record that could not be read keeps its place, so indexes still match the offline list.
      // Filled with 0xFF, its container number reads as 0xFFFFFFFF, which the renumbering below
      // skips.
      memset(record, 0xFF, LOGDEV_INFO_SIZE);
    }
  }

  // Offline containers that claim a number already taken get the lowest
  // number that nobody claims and no offline record uses.
  UsedMap claimed = onlineUsed;
  // Online containers win, then the earlier offline one. With 0 and 1 online and offline records
  // claiming 1, 2 and 2, the first becomes 3, the second keeps 2 and the third becomes 4.
  for (uint32_t i = 0; i < offline; ++i) {
    unsigned char* record = ctx->pOfflineInfo + static_cast<size_t>(i) * LOGDEV_INFO_SIZE;
    const LogDevInfo info{record};
    // Cache-pool members keep their number even when it is shared. They do not claim it either,
    // though offlineUsed still prevents it from being handed out.
    if (info.containerNum() == 0xFFFFFFFFu || info.isCachePoolMember()) continue;
    if (!isUsed(claimed, info.containerNum())) {
      markUsed(claimed, info.containerNum());
      continue;
    }
    for (uint32_t n = 0; n < MAX_CONTAINER_NUMBERS; ++n) {
      // Testing offlineUsed as well avoids giving away a number that a later record in this loop
      // is entitled to keep.
      if (claimed.test(n) || offlineUsed.test(n)) continue;
      // Only the cached record changes; the entry in the offline list remains. If no number is
      // free, the loop ends and the record keeps its duplicate.
      setRecordU32(record, 20, n);
      claimed.set(n);
      break;
    }
  }
  return REZ_STS_SUCCESS;
}

uint32_t CT_OnlineCount(const REZAPI_CONTEXT* ctx) {
  return ctx->pOnlineLogicalDevices != nullptr ? recordU32(ctx->pOnlineLogicalDevices, 4) : 0;
}
uint32_t CT_OfflineCount(const REZAPI_CONTEXT* ctx) {
  return ctx->pOfflineLogicalDevices != nullptr ? recordU32(ctx->pOfflineLogicalDevices, 4) : 0;
}
// An index past the count, or a list not yet fetched, yields 0xFFFFFFFF, so callers can probe
// without checking first.
uint32_t CT_OnlineEntry(const REZAPI_CONTEXT* ctx, uint32_t i) {
  return i < CT_OnlineCount(ctx) ? recordU32(ctx->pOnlineLogicalDevices, 8 + 4 * static_cast<size_t>(i)) : 0xFFFFFFFFu;
}
uint32_t CT_OfflineEntry(const REZAPI_CONTEXT* ctx, uint32_t i) {
  return i < CT_OfflineCount(ctx) ? recordU32(ctx->pOfflineLogicalDevices, 8 + 4 * static_cast<size_t>(i))
                                  : 0xFFFFFFFFu;
}
// The pointer leads into the context's own array and must not be kept across
// CT_UpdateContainerLists, which may free and rebuild it.
const unsigned char* CT_OfflineInfo(const REZAPI_CONTEXT* ctx, uint32_t i) {
  if (ctx->pOfflineInfo == nullptr || i >= CT_OfflineCount(ctx)) return nullptr;
  return ctx->pOfflineInfo + static_cast<size_t>(i) * LOGDEV_INFO_SIZE;
}

// The handle is compared with the uid for online containers but with the list entry for offline
// ones. Online matches come first, and an offline match returns the number from the cached record,
// so renumbering is respected.
uint32_t CT_FindCtrNumFromHandle(REZAPI_CONTEXT* ctx, uint32_t handle) {
  if (ctx->pOnlineLogicalDevices != nullptr && ctx->pOnlineUids != nullptr) {
    for (uint32_t i = 0; i < CT_OnlineCount(ctx); ++i) {
      if (recordU32(ctx->pOnlineUids, 4 * static_cast<size_t>(i)) == handle) return CT_OnlineEntry(ctx, i);
    }
  }
  for (uint32_t i = 0; i < CT_OfflineCount(ctx); ++i) {
    const unsigned char* info = CT_OfflineInfo(ctx, i);
    if (info != nullptr && CT_OfflineEntry(ctx, i) == handle) return recordU32(info, 20);
  }
  return 0xFFFFFFFFu;
}

// *count is the room on entry and the number of containers found on success. The reply is a run of
// nonzero numbers ended by a zero.
unsigned int CT_GetVandrellContainerList(REZAPI_CONTEXT* ctx, int32_t* list, uint32_t* count) {
  RezApiEntryExit trace("CT_GetVandrellContainerList");
  if ((ctx->generalInfo.supportedOptions3() & OPTIONS3_CACHE_POOL_3) == 0) return 31;
  // Read as signed, so a count above 0x7FFFFFFF turns negative and is treated as no room.
  const int32_t room = static_cast<int32_t>(*count);
  if (room <= 0) {
    *count = 0;
    return 642;
  }
  // The reply goes straight into the caller's entries, every one of them
  // cleared first, so the walk below meets only what the controller sent or
  // the zeros it did not overwrite.
  const uint32_t entries = std::min<uint32_t>(static_cast<uint32_t>(room), VANDRELL_LIST_MAX_ENTRIES);
  memset(list, 0, static_cast<size_t>(entries) * 4);
  uint32_t w0 = 13;
  unsigned int status =
      CT_SendReceiveFIB(ctx, CT_VANDRELL, &w0, nullptr, nullptr, nullptr, 0, list, entries * 4, 0);
  if (status != REZ_STS_SUCCESS) return status;
  if (w0 != 218) return 6;
  if (list[0] == 0) {
    *count = 0;
    return 642;
  }
  // Entry 0 is known to be nonzero here. A reply of 7, 9, 0 stops at k = 2 and reports two
  // containers.
  for (uint32_t k = 1; k < entries; ++k) {
    if (list[k] == 0) {
      *count = k;
      return status;
    }
  }
  // No terminating zero was found, so the list may be cut short. Room for n entries can thus
  // report at most n - 1 containers, and *count is left at the caller's value.
  return 643;
}

STOR_NAMESPACE_END
