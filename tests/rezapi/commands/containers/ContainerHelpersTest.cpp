// The container helper routines: type translations, the RAID 6 usable size,
// container matches and conflicts, the topmost container of a deletion
// entry, the packed creation date and its unpacking, and the PPI table's
// missing entries.

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <vector>

#include "RaidLib/Util/SystemClock.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/vocabulary/RezApiContext.h"

namespace {

using namespace STORLIB_NS;

// Runs the helpers on small records built in memory, without a simulated controller. element()
// makes a cached partition with two container references, a type and number each at offsets 48 and
// 52 and at 68 and 72, plus a flag word at 112; the matching and conflict tests compare such
// elements. Tests that need a cache hang it on a local context and take it off again before the
// context goes out of scope. Output variables are often preset to a nonzero value so that a
// written zero can be told from no write.
REZ_PARTITION_CACHE_ELEMENT element(uint32_t primaryType, uint16_t primary, uint32_t secondaryType, uint16_t secondary,
                                    uint32_t kind = PCE_IN_MEMORY, uint32_t flags = 0) {
  REZ_PARTITION_CACHE_ELEMENT e{};
  setRecordU32(e.partition.bytes, 48, primaryType);
  setRecordU16(e.partition.bytes, 52, primary);
  setRecordU32(e.partition.bytes, 68, secondaryType);
  setRecordU16(e.partition.bytes, 72, secondary);
  setRecordU32(e.partition.bytes, 112, flags);
  e.setKind(kind);
  return e;
}

TEST(ContainerHelpersTest, TypeTranslationsAnswer22ForWhatTheyDoNotKnow) {
  // The two tables use different codes for the same answer: type 3 comes from logical-device type
  // 0 but from firmware type 1.
  const uint32_t logDev[][2] = {{0, 3}, {3, 1}, {4, 13}, {6, 22}, {11, 45}, {15, 55}, {16, 22}};
  for (const auto& row : logDev) EXPECT_EQ(row[1], CT_ConvertQelIoLogDevType(row[0])) << row[0];
  const uint32_t firmware[][2] = {{1, 3}, {2, 1}, {5, 22}, {8, 21}, {18, 45}, {99, 22}};
  for (const auto& row : firmware) EXPECT_EQ(row[1], CT_GetRezCtrType(row[0])) << row[0];
  // A block number that does not fit in 32 bits is answered as 0xFFFFFFFF instead of being cut
  // off; 2048 / 512 = 4 is the ordinary case.
  EXPECT_EQ(0xFFFFFFFFu, CT_FindDiskOffset(UINT64_MAX, 512));
  EXPECT_EQ(0xFFFFFFFFu, CT_FindDiskOffset(UINT64_MAX, 1));
  EXPECT_EQ(4u, CT_FindDiskOffset(2048, 512));
}

TEST(ContainerHelpersTest, Raid6UsableSizeFollowsTheControllersGeometry) {
  REZAPI_CONTEXT ctx;
  unsigned char* options = ctx.raid6Options;
  // First table: 4 drives P 2 D 2; 5 drives with no units. Second table
  // (selected by flag bit 0): 4 drives P 1 D 1.
  setRecordU32(options, 84, 0x00020200u);
  // The first table has one word per drive count, at offset 84 for 4 drives and 88 for 5. The zero
  // entry makes the 5-drive call below answer 6.
  setRecordU32(options, 88, 0);
  setRecordU32(options, 212, 0x00010100u);
  // Exactly 1000 chunks of 2048 blocks plus 77 bytes, which the rounding down to whole chunks must
  // drop. The result, 4096000 blocks, is the 2048000 of one drive times the two data units.
  const uint64_t size = 1000ull * 2048 * 512 + 77;
  uint64_t usable = 99;
  EXPECT_EQ(1u, CT_GetRaid6SizeOf(&ctx, 4, size, &usable, 512));
  // q = 4 / 4 = 1, chunk 2048, blocks / chunk = 1000: 2 x 4 x 2048 x 1000 / 4.
  EXPECT_EQ(2ull * 4 * 2048 * 1000 / 4, usable);
  EXPECT_EQ(6u, CT_GetRaid6SizeOf(&ctx, 5, size, &usable, 512));
  EXPECT_EQ(0u, usable);
  // Drive counts on either side of the tables still answer 1, so a caller has to look at the
  // usable size, which is 0.
  for (uint32_t drives : {3u, 36u}) {
    usable = 99;
    EXPECT_EQ(1u, CT_GetRaid6SizeOf(&ctx, drives, size, &usable, 512));
    EXPECT_EQ(0u, usable);
  }
  usable = 99;
  // A block size of 0 gives a usable size of 0 and not a division by zero.
  EXPECT_EQ(1u, CT_GetRaid6SizeOf(&ctx, 4, size, &usable, 0));
  EXPECT_EQ(0u, usable);
  setRecordU32(options, 16, 1);
  usable = 99;
  EXPECT_EQ(1u, CT_GetRaid6SizeOf(&ctx, 4, size, &usable, 512));
  EXPECT_EQ(0u, usable);  // P + D = 2 over 4 drives: q = 0
}

TEST(ContainerHelpersTest, ContainersMatchOnlyThroughReferencesOfTypes1To20) {
  const REZ_PARTITION_CACHE_ELEMENT a = element(2, 3, 21, 7);
  EXPECT_EQ(1, DoPartitionContainerNumbersMatch(&a, &a));
  // Number 7 appears in both a and b, but under type 21, which is outside the range that counts.
  const REZ_PARTITION_CACHE_ELEMENT b = element(21, 7, 0, 0);
  EXPECT_EQ(0, DoPartitionContainerNumbersMatch(&a, &b));
  // The reference may sit in either place and have another type: c names container 3 as its
  // secondary with type 3, a as its primary with type 2.
  const REZ_PARTITION_CACHE_ELEMENT c = element(4, 9, 3, 3);
  EXPECT_EQ(1, DoPartitionContainerNumbersMatch(&a, &c));
  // 0xFFFF is -1 as a signed 16-bit number, so this element does not even match itself.
  const REZ_PARTITION_CACHE_ELEMENT negative = element(2, 0xFFFF, 0, 0);
  EXPECT_EQ(0, DoPartitionContainerNumbersMatch(&negative, &negative));
}

TEST(ContainerHelpersTest, APartitionConflictsWithARunningOneOfTheSameContainer) {
  REZAPI_CONTEXT ctx;
  const REZ_PARTITION_CACHE_ELEMENT dead = element(2, 3, 0, 0);
  EXPECT_EQ(0, CT_IsConflictingPartition(&ctx, &dead));  // no cache
  // Flag 1 marks the partition as running; the second, free element has to be skipped.
  REZ_PARTITION_CACHE_ELEMENT list[2] = {element(2, 3, 0, 0, PCE_IN_MEMORY, 1), element(0, 0, 0, 0, PCE_FREE)};
  REZ_PARTITION_CACHE* cache = CT_PartitionCacheOf(&ctx);
  cache->elements = list;
  cache->count = 2;
  EXPECT_EQ(1, CT_IsConflictingPartition(&ctx, &dead));
  // The conflict goes one way: a partition that is itself running is not reported, although the
  // list holds a running one of container 3.
  const REZ_PARTITION_CACHE_ELEMENT running = element(2, 3, 0, 0, PCE_IN_MEMORY, 1);
  EXPECT_EQ(0, CT_IsConflictingPartition(&ctx, &running));
  const REZ_PARTITION_CACHE_ELEMENT noMbr = element(2, 3, 0, 0, PCE_NO_MBR);
  EXPECT_EQ(0, CT_IsConflictingPartition(&ctx, &noMbr));
  const REZ_PARTITION_CACHE_ELEMENT other = element(2, 4, 0, 0);
  EXPECT_EQ(0, CT_IsConflictingPartition(&ctx, &other));
  // The elements are a local array, so they are detached before the cache is deleted.
  cache->elements = nullptr;
  cache->count = 0;
  delete ctx.pPartitionCache;
  ctx.pPartitionCache = nullptr;
}

TEST(ContainerHelpersTest, TheLastInUseReferenceNamesTheTopmostContainer) {
  struct Case {
    uint32_t secondaryInUse, thirdInUse, pairInUse, pairMatch;
    uint32_t number, uid;
  } cases[] = {
      {0, 0, 0, 0, 1, 2}, {1, 0, 0, 0, 9, 10}, {1, 1, 0, 0, 21, 22}, {1, 1, 1, 1, 13, 18}, {0, 0, 1, 0, 17, 18},
  };
  for (const Case& c : cases) {
    uint32_t entry[26];
    // Filling each word with its own index makes the result show which words it was read from: 9
    // and 10 mean the secondary reference, 21 and 22 the third.
    for (uint32_t i = 0; i < 26; ++i) entry[i] = i;
    entry[0] = 1;
    entry[1] = 2;
    entry[12] = c.secondaryInUse;
    entry[24] = c.thirdInUse;
    // A pair in use overrides the references before it. It gives uid word 18, and its number comes
    // from word 17, or from word 13 when the match flag in word 25 is set.
    entry[16] = c.pairInUse;
    entry[25] = c.pairMatch;
    CT_CheckForHigherUpContainers(nullptr, entry);
    EXPECT_EQ(c.number, entry[0]);
    EXPECT_EQ(c.uid, entry[1]);
  }
}

TEST(ContainerHelpersTest, CreationDatesArePackedInLocalTime) {
  ManualClock clock(1798726029);  // 2026-12-31 14:07:09 UTC; the tests run in UTC
  setSystemClock(&clock);
  unsigned char header[32] = {};
  CT_SetDateTimeInfo(header);
  // The clock is a local object, so the global pointer to it is cleared before the test can end.
  setSystemClock(nullptr);
  // Month, day, hour, minute and second start at bits 0, 4, 10, 16 and 22: 12 + (31 << 4) + (14 <<
  // 10) + (7 << 16) + (9 << 22) = 0x024739FC. The year is stored apart, as 2026 - 1900 = 126.
  EXPECT_EQ(0x024739FCu, recordU32(header, 20));
  EXPECT_EQ(126u, recordU16(header, 24));
}

TEST(ContainerHelpersTest, ACreationBlockUnpacksIntoBothRecordForms) {
  Partition p{};
  // Creator 7, source 3, year 126, 14:07:09 on 31 December, serial 0x5151/0x5252.
  const unsigned char block[16] = {7, 0xEE, 3, 126, 0xFC, 0x39, 0x47, 0x02, 0x51, 0x51, 0, 0, 0x52, 0x52, 0, 0};
  memcpy(p.bytes + 4, block, sizeof block);
  using Move = void (*)(const Partition*, void*);
  // Both routines must write the same fields at the same offsets, so one set of checks serves for
  // the two.
  for (Move move : {Move{CT_MoveCreationInfo2}, Move{CT_MoveCreationInfo}}) {
    std::vector<unsigned char> info(656, 0xAA);
    move(&p, info.data());
    EXPECT_EQ(0x5151u, recordU32(info.data(), 84));
    EXPECT_EQ(0x5252u, recordU32(info.data(), 88));
    const unsigned char date[] = {12, 31};
    EXPECT_EQ(0, memcmp(date, info.data() + 92, 2));
    EXPECT_EQ(2026u, recordU16(info.data(), 94));
    const unsigned char time[] = {14, 7, 9, 3};
    EXPECT_EQ(0, memcmp(time, info.data() + 96, 4));
    EXPECT_EQ(7u, recordU32(info.data(), 212));
    // Nothing else of the record is touched.
    for (size_t i : {size_t{83}, size_t{100}, size_t{211}, size_t{216}}) EXPECT_EQ(0xAA, info[i]) << i;
  }
}

TEST(ContainerHelpersTest, MissingEntriesComeFromAnAttachedTableInOrder) {
  REZAPI_CONTEXT ctx;
  REZ_PPI_ENTRY out[3];
  uint32_t count = 9;
  CT_GetMissingPPITableEntries(&ctx, out, &count);
  EXPECT_EQ(0u, count);
  ctx.pPhantomCache = new REZ_PHANTOM_CACHE();
  ctx.pPhantomCache->count = 3;
  ctx.pPhantomCache->entries = new REZ_PPI_ENTRY[3]{};
  for (uint32_t i = 0; i < 3; ++i) {
    setRecordU32(ctx.pPhantomCache->entries[i].bytes, 8, 0x30 - i);
    // Bit 7 of byte 13 marks an entry as missing, so the middle one, handle 0x2F, is left out.
    ctx.pPhantomCache->entries[i].bytes[13] = i == 1 ? 0x01 : 0x81;
  }
  CT_GetMissingPPITableEntries(&ctx, out, &count);
  ASSERT_EQ(2u, count);
  EXPECT_EQ(0x30u, out[0].deviceHandle());
  EXPECT_EQ(0x2Eu, out[1].deviceHandle());
  // The table order was 0x30 before 0x2E; sorting by address reverses it.
  std::sort(out, out + 2, [](const REZ_PPI_ENTRY& a, const REZ_PPI_ENTRY& b) { return compareAddresses(&a, &b) < 0; });
  EXPECT_EQ(0x2Eu, out[0].deviceHandle());
  releaseContainerCaches(&ctx);
  EXPECT_EQ(nullptr, ctx.pPhantomCache);
  EXPECT_EQ(10u, [] {
    REZAPI_CONTEXT c;
    c.generalInfo.setPartitionTableLength(30);
    return CT_GetMaxNumberOfCtrPartitions(&c);
  }());
}

}  // namespace
