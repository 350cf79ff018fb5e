// The planning arithmetic of a playback: requested sizes, minimum drive
// counts, chunk sizes per level, stripe alignment and the RAID-6 tables.

#include <gtest/gtest.h>

#include <cstdint>

#include "RaidModel/Implementation/Qel/QelPlaybackPlanner.h"

using namespace qel;

namespace {

// Runs the playback planner's arithmetic through tables: sizeInSectors turns a size and a unit
// into requestedSectors, and getMinimumDriveCount maps a RAID level to a drive count. Each check
// prints its row's input, so a failing row can be told from the others.
struct SizeRow {
  BLOCK_T size;
  int unit;
  bool ok;
  BLOCK_T sectors;  // requestedSectors afterwards
};

TEST(PlaybackRequestedSize, UnitsAddTenMegabytesAndRefuseUnknownUnitsAndOverflow) {
  const BLOCK_T kBefore = 777;
  // Accepted sizes are multiplied by 2048, 2^21 or 2^31 for units 0, 1 and 2, then grown by 20480
  // sectors: size 1 in unit 1 gives 2097152 + 20480 = 2117632. For UINT64_MAX / 2048 the product
  // still fits and only the added margin wraps, so the limit has to include it.
  const SizeRow rows[] = {
      {0, 0, true, 20480},
      {10, 0, true, 40960},
      {1, 1, true, 2117632},
      {1, 2, true, (BLOCK_T(1) << 31) + 20480},
      {5, 3, false, kBefore},
      {5, -1, false, kBefore},
      // Sizes that wrap around 64 bits would ask for a small drive.
      {UINT64_MAX / 2048, 0, false, kBefore},
      {(UINT64_MAX - 20480) / 2048, 0, true, ((UINT64_MAX - 20480) / 2048) * 2048 + 20480},
      {BLOCK_T(1) << 43, 1, false, kBefore},
      {BLOCK_T(1) << 33, 2, false, kBefore},
  };
  for (const SizeRow& row : rows) {
    QelPlaybackPlanner planner;
    // A refused size must leave this 777 untouched.
    planner.requestedSectors = kBefore;
    EXPECT_EQ(planner.sizeInSectors(row.size, row.unit), row.ok) << row.size << " unit " << row.unit;
    EXPECT_EQ(planner.requestedSectors, row.sectors) << row.size << " unit " << row.unit;
  }
}

TEST(PlaybackMinimumDrives, EachLevelHasItsSmallestMemberCount) {
  const struct {
    EnumRaidLevel level;
    UINT minimum;
  } rows[] = {
      {SIMPLE_VOLUME, 1}, {RAID1E, 3},  {RAID3, 3},         {RAID4, 3},      {RAID5, 3},       {RAID5E, 4},
      {RAID5EE, 4},       {RAID10, 4},  {RAID6, 4},         {RAID6RS, 4},    {RAID1E0, 6},     {RAID50, 6},
      {RAID60, 8},        {RAID60RS, 8}, {RAID0, 2},        {RAID1, 2},      {RAID00, 2},      {RAID5E0, 2},
      {SPANNED_VOLUME, 2}, {RAID_VOLUME, 2}, {EnumRaidLevel(42), 2},
  };
  // A level outside the enumeration, such as 42, falls back to 2 drives.
  QelPlaybackPlanner planner;
  for (const auto& row : rows) EXPECT_EQ(planner.getMinimumDriveCount(row.level), row.minimum) << row.level;
}

}  // namespace
