#pragma once
// Container records, the context's logical-device lists and the lookups over
// them: one container's firmware record (cttype), the online and offline
// lists with their uid and information arrays, container uids, the container
// tree, the first member partition, free container numbers and the partition
// limit.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/ByteRecord.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;
struct Partition;

constexpr uint32_t CTTYPE_SIZE = 1160;
constexpr uint32_t CTTYPE_OLD_SIZE = 708;
constexpr uint32_t CTTYPE_SLOTS = 128;
constexpr uint32_t LOGDEV_INFO_SIZE = 432;
constexpr uint32_t MAX_CONTAINER_NUMBERS = 256;

// The controller's record of one container (reply of CT_GET_CONTAINER_INFO).
struct cttype {
  unsigned char bytes[CTTYPE_SIZE];

  uint32_t Entries() const { return recordU32(bytes, 0); }
  // Entries as far as the record has slots for them.
  uint32_t usedSlots() const { return Entries() < CTTYPE_SLOTS ? Entries() : CTTYPE_SLOTS; }
  uint32_t slot(uint32_t i) const { return recordU32(bytes, 20 + 4 * i); }
  uint64_t blocks() const { return recordU32(bytes, 4) | (static_cast<uint64_t>(recordU32(bytes, 8)) << 32); }
};
static_assert(sizeof(cttype) == CTTYPE_SIZE, "the container record");

// Readers of a QELIO_LOGDEV_INFO_S record.
struct LogDevInfo {
  const unsigned char* bytes;
  uint32_t hLogDev() const { return recordU32(bytes, 16); }
  uint32_t containerNum() const { return recordU32(bytes, 20); }
  uint32_t parent() const { return recordU32(bytes, 52); }
  uint32_t numChildren() const { return recordU32(bytes, 56); }
  uint32_t flags1() const { return recordU32(bytes, 88); }
  bool isCachePoolMember() const { return (flags1() & (1u << 22)) != 0; }
};

enum QELIO_COMMANDS_T : uint32_t { QELIO_CMD_GET_LOGDEV_LIST = 0, QELIO_CMD_GET_OFFLINE_LOGDEV_LIST = 1 };

// 1 when the container exists, else 0; type gets the reply's status word.
int CT_GetContainer(REZAPI_CONTEXT* ctx, unsigned int container, cttype* record, unsigned int* type);
unsigned int CT_GetContainerList(REZAPI_CONTEXT* ctx, QELIO_COMMANDS_T which);
unsigned int CT_UpdateContainerLists(REZAPI_CONTEXT* ctx);
int CTGetUid(REZAPI_CONTEXT* ctx, unsigned int container, unsigned int* uid);
// list has room for the container's slots plus one.
unsigned int GetContainerTree(REZAPI_CONTEXT* ctx, unsigned int container, unsigned int* list);
unsigned int CT_GetPartitionForContainer(REZAPI_CONTEXT* ctx, unsigned int container, int nested, Partition* partition,
                                         int mode);
void CT_FindUidForCtrWithPartition(REZAPI_CONTEXT* ctx, unsigned int container, const Partition* reference,
                                   unsigned int* uid, int byAge);
unsigned int CT_GetNextFreeContainer(REZAPI_CONTEXT* ctx, int fromTop, int level);
void CT_CheckMaxNumberOfPartitions(REZAPI_CONTEXT* ctx, unsigned int added);
// Online list, uid array and offline information accessors (null-safe).
uint32_t CT_OnlineCount(const REZAPI_CONTEXT* ctx);
uint32_t CT_OfflineCount(const REZAPI_CONTEXT* ctx);
uint32_t CT_OnlineEntry(const REZAPI_CONTEXT* ctx, uint32_t i);
uint32_t CT_OfflineEntry(const REZAPI_CONTEXT* ctx, uint32_t i);
const unsigned char* CT_OfflineInfo(const REZAPI_CONTEXT* ctx, uint32_t i);
uint32_t CT_FindCtrNumFromHandle(REZAPI_CONTEXT* ctx, uint32_t handle);

// The SSD-cache pool's container list (CT 254, operation 13): 1, 6, 642
// (empty) or 643 (no terminator within count entries); count is in entries.
unsigned int CT_GetVandrellContainerList(REZAPI_CONTEXT* ctx, int32_t* list, uint32_t* count);

STOR_NAMESPACE_END
