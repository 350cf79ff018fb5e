#pragma once
// RezContainer: the export through which management code changes one
// container with one of 31 operation codes. Each code checks the container,
// sends its commands and, where the host sees the container as a disk,
// brackets the change with the host's change or removal hooks.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/vocabulary/RezExport.h"

enum REZ_CONTAINER_OPERATION : unsigned int {
  REZ_CO_LOCK = 0,
  REZ_CO_UNLOCK = 1,
  REZ_CO_READ_ONLY = 2,
  REZ_CO_READ_WRITE = 3,
  REZ_CO_SET_DELAY = 4,
  REZ_CO_ZERO_IF_NO_DATA = 5,
  REZ_CO_ZERO = 6,
  REZ_CO_ZERO_ALWAYS = 7,
  REZ_CO_ZERO_NEW = 8,
  REZ_CO_PROMOTE = 9,
  REZ_CO_DELETE_IF_NO_DATA = 10,
  REZ_CO_DELETE_IF_NO_DATA2 = 11,
  REZ_CO_DELETE = 12,
  REZ_CO_DELETE_UNCONDITIONAL = 13,
  REZ_CO_MOVE = 14,
  REZ_CO_RESERVED15 = 15,
  REZ_CO_RESERVED16 = 16,
  REZ_CO_RESERVED17 = 17,
  REZ_CO_ADD_LEVEL = 18,
  REZ_CO_SET_USER_FLAGS = 19,
  REZ_CO_CLEAR_USER_FLAGS = 20,
  REZ_CO_SCRUB = 21,
  REZ_CO_SET_LABEL = 22,
  REZ_CO_CHECK = 23,
  REZ_CO_RESERVED24 = 24,
  REZ_CO_RESTART_MORPH = 25,
  REZ_CO_RESTORE_CONTAINER = 26,
  REZ_CO_RESERVED27 = 27,
  REZ_CO_RESERVED28 = 28,
  REZ_CO_ZERO_NO_HOST_CHECK = 29,
  REZ_CO_GET_SNAPSHOT_MAP = 30
};

// The argument of REZ_CO_GET_SNAPSHOT_MAP: the container whose map is read,
// and the mask of the snapshot slots in use (bit i for slot i), written.
struct REZ_SNAPSHOT_MAP_REQUEST {
  uint32_t container;
  uint32_t reserved[3];
  uint64_t slotMask;
};
static_assert(sizeof(REZ_SNAPSHOT_MAP_REQUEST) == 24, "the snapshot-map request");

extern "C" {
// The argument's meaning depends on the operation: the mirror delay (u32,
// at most 100), the new number (u32), the user-flag bits (u16), the 16-byte
// label or the snapshot-map request; the codes that read it refuse a null
// one with 7. 92 for an operation above 30.
REZ_EXPORT unsigned int RezContainer(void* handle, const tag_REZ_CONTAINER* container,
                                     REZ_CONTAINER_OPERATION operation, void* argument);
}

STOR_NAMESPACE_BEGIN

// Events the dispatcher sends about a container.
enum : unsigned int { REZ_EVENT_CONTAINER_DELAY_CHANGED = 0x200000, REZ_EVENT_CONTAINER_DELETED = 0x40000 };

// The slots in use (bit i for slot i) of CT 220's 384-byte snapshot map:
// those whose second word is not 0.
uint64_t RezSnapshotSlotMask(const unsigned char* map);

STOR_NAMESPACE_END
