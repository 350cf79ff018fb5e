#pragma once
// RezSnapshot: creates and removes point-in-time copies of a container, which
// the controller keeps by copy-on-write in the storage of a second container
// (the target); proposes a target size and reports a snapshot's statistics.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/vocabulary/RezExport.h"

enum REZ_SNAPSHOT_OPERATION : unsigned int {
  REZ_SO_CREATE = 0,            // copy-on-write word 0, source I/O flushed
  REZ_SO_CREATE_COW = 1,        // copy-on-write word 1
  REZ_SO_REMOVE = 2,            // the snapshot must have no running task
  REZ_SO_PROPOSE_SIZE = 3,      // result: REZ_SNAPSHOT_SIZE_PROPOSAL
  REZ_SO_STATISTICS = 4,        // result: REZ_SNAPSHOT_STATISTICS
  REZ_SO_REMOVE_FORCED = 5,     // forces the host removal when the normal one fails
  REZ_SO_CREATE_PAUSED = 6,     // as 0, the source's I/O paused instead of flushed
  REZ_SO_CREATE_COW_PAUSED = 7, // as 1, paused
  REZ_SO_CREATE_ALTERNATE = 8   // as 0, the controller's alternate snapshot kind
};

// Result of a creation: the original's first two related containers.
struct REZ_SNAPSHOT_CREATED {
  tag_REZ_CONTAINER first;
  tag_REZ_CONTAINER second;
};
static_assert(sizeof(REZ_SNAPSHOT_CREATED) == 24, "two container identifiers");

struct REZ_SNAPSHOT_SIZE_PROPOSAL {
  uint64_t minimumSize;   // always 10 MiB
  uint64_t proposedSize;  // bytes
  uint32_t proposedChunk; // bytes
};
static_assert(sizeof(REZ_SNAPSHOT_SIZE_PROPOSAL) == 24, "the size proposal");

struct REZ_SNAPSHOT_STATISTICS {
  uint32_t words[10];
};

extern "C" {
// target is read by the creations only; result may be null for them and
// must be given for 3 and 4 (7). chunkSize passes the user chunk-size check
// for every operation; only 3 uses it. 92 for an unknown operation.
REZ_EXPORT unsigned int RezSnapshot(void* handle, unsigned int operation, const tag_REZ_CONTAINER* source,
                                    const tag_REZ_CONTAINER* target, void* result, unsigned int chunkSize);
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum : unsigned int {
  REZ_STS_SNAPSHOT_NOT_SUPPORTED = 472,
  REZ_STS_SNAPSHOT_OTHER_DISKSET = 509,
  REZ_STS_NO_HIDDEN_CONTAINER = 388,
  REZ_STS_NOT_A_SNAPSHOT = 185,
  REZ_STS_SNAPSHOT_DEAD = 218,
  REZ_STS_BAD_CHUNK_SIZE = 26,
  REZ_STS_DRIVE_LETTER_IN_USE = 119
};

// The statistics from CT 110's 96-byte reply: 1, or 218 for a dead
// snapshot. Word 1 is left as it was when the reply gives no ratio.
unsigned int RezSnapshotStatisticsFromReply(const unsigned char* reply, REZ_SNAPSHOT_STATISTICS* out);

// The two changes, inside RezSnapshot's frame.
unsigned int rezCreateSnapshot(REZAPI_CONTEXT* ctx, unsigned int operation, const tag_REZ_CONTAINER& source,
                               const tag_REZ_CONTAINER& target, REZ_SNAPSHOT_CREATED* result);
unsigned int rezRemoveSnapshot(REZAPI_CONTEXT* ctx, unsigned int operation, const tag_REZ_CONTAINER& source);

STOR_NAMESPACE_END
