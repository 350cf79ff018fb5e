// The extended container type (what a container is built of) and the
// defaults of a container information record.

#include <string.h>

#include <initializer_list>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/partitions/CtPartition.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/os/trace/RezApiEntryExit.h"

// Derives an extended type code from a container's firmware type and, where that is not enough,
// from what the container is built on. Types 1 and 3 depend on their members, found through the
// partitions in the record's slots; types 5 and 6 take the answer of their source container, by
// recursion; the rest come from a table. CI_InitContainerInfo stands apart and gives the fields of
// a raw information record their starting values.
STOR_NAMESPACE_BEGIN

namespace {

// A snapshot of a snapshot of ... ends here; real chains are one deep.
constexpr int kMaxSnapshotDepth = 8;

// A key without a row gives 22, the same value GetExtendedType returns when the container cannot
// be read.
uint32_t lookup(const uint32_t (*table)[2], size_t n, uint32_t key) {
  for (size_t i = 0; i < n; ++i) {
    if (table[i][0] == key) return table[i][1];
  }
  return 22;
}

// The one firmware type all member containers share, 0 when the first
// member lies on a drive or no container answers for it, CI_NONE when the
// members differ.
uint32_t memberContainerType(REZAPI_CONTEXT* ctx, const cttype& record) {
  uint32_t shared = 0;
  bool first = true;
  for (uint32_t i = 0; i < record.usedSlots(); ++i) {
    if (record.slot(i) == 0) continue;
    Partition p;
    CT_GetPartitionInMemory(ctx, record.slot(i), &p);
    cttype member;
    unsigned int type = 0;
    // The device number is looked up as a container number only when SS64() is 0.
    const bool onContainer = p.SS64() == 0 && CT_GetContainer(ctx, p.Device(), &member, &type) != 0;
    if (first) {
      // Only the first used slot can give 0 here; a later member that is not on a container counts
      // as a mismatch. Types 2, 2 give 2, while 2, 4 give CI_NONE.
      if (!onContainer) return 0;
      shared = type;
      first = false;
      continue;
    }
    if (!onContainer || type != shared) return CI_NONE;
  }
  return shared;
}

uint32_t extendedType(REZAPI_CONTEXT* ctx, unsigned int firmwareType, const cttype& record, int depth) {
  static const uint32_t kVolumeOf[][2] = {{1, 20}, {2, 15}, {3, 17}, {4, 19}, {13, 18}, {15, 39}, {17, 44}, {18, 49}};
  static const uint32_t kStripeOf[][2] = {{2, 13}, {3, 14}, {4, 26}, {15, 37}, {18, 50}};
  static const uint32_t kPlain[][2] = {{2, 1},   {4, 4},   {7, 16},  {8, 21},  {9, 9},   {10, 13},
                                       {11, 14}, {12, 15}, {13, 11}, {15, 34}, {17, 40}, {18, 45}};
  switch (firmwareType) {
    case 1:
    case 3: {
      const uint32_t members = memberContainerType(ctx, record);
      if (members == 0) return firmwareType == 1 ? 3 : 2;
      // Type 1 over members of type 2 gives 15, and type 3 over the same members gives 13. The row
      // counts 8 and 5 are written by hand and must follow the tables.
      return firmwareType == 1 ? lookup(kVolumeOf, 8, members) : lookup(kStripeOf, 5, members);
    }
    case 5:
    case 6: {
      const uint32_t source = recordU32(record.bytes, firmwareType == 5 ? 540 : 544);
      cttype sourceRecord;
      unsigned int sourceType = 0;
      // Depth starts at 0, so records that name each other in a circle end with 6 after eight
      // source reads.
      if (depth >= kMaxSnapshotDepth || CT_GetContainer(ctx, source, &sourceRecord, &sourceType) == 0) return 6;
      return extendedType(ctx, sourceType, sourceRecord, depth + 1);
    }
    default:
      return lookup(kPlain, sizeof kPlain / sizeof kPlain[0], firmwareType);
  }
}

}  // namespace

uint32_t GetExtendedType(REZAPI_CONTEXT* ctx, unsigned int container, unsigned int firmwareType, const cttype* record) {
  RezApiEntryExit trace("GetExtendedType");
  // With a record supplied, the container number is not used and the caller's firmware type is
  // taken as given.
  if (record != nullptr) return extendedType(ctx, firmwareType, *record, 0);
  cttype read;
  unsigned int type = firmwareType;
  if (CT_GetContainer(ctx, container, &read, &type) == 0) return 22;
  return extendedType(ctx, type, read, 0);
}

// Writes only the listed offsets, so other bytes keep their contents. The last word starts at 516,
// so the record must have at least 520 bytes.
void CI_InitContainerInfo(void* info) {
  for (size_t offset : {108, 120, 132, 144, 156, 168, 184, 200, 228}) setRecordU32(info, offset, CI_NONE);
  for (size_t offset : {36, 44, 64, 100, 104, 180, 224, 240, 244, 248, 252, 256, 260, 424, 480, 488}) {
    setRecordU32(info, offset, 0);
  }
  for (size_t offset = CI_TIMES; offset <= 516; offset += 4) setRecordU32(info, offset, 0);
  setRecordU64(info, CI_FS_EXTENSION, 0);
  setRecordU32(info, CI_USAGE, REZ_CU_NOT_AVAILABLE);
}

STOR_NAMESPACE_END
