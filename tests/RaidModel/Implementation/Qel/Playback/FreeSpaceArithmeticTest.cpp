// The planning arithmetic of a playback: requested sizes, minimum drive
// counts, chunk sizes per level, stripe alignment and the RAID-6 tables.

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/RaidModel/Implementation/Qel/Playback/PlanningFixture.h"

namespace planningtest {
namespace {

struct SizeRow {
  BLOCK_T size;
  int unit;
  bool ok;
  BLOCK_T sectors;  // requestedSectors afterwards
};

TEST(PlaybackRequestedSize, UnitsAddTenMegabytesAndRefuseUnknownUnitsAndOverflow) {
  const BLOCK_T kBefore = 777;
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
    planner.requestedSectors = kBefore;
    EXPECT_EQ(planner.sizeInSectors(row.size, row.unit), row.ok) << row.size << " unit " << row.unit;
    EXPECT_EQ(planner.requestedSectors, row.sectors) << row.size << " unit " << row.unit;
    // A refusal names its cause: the unit, or the size with a valid unit.
    if (!row.ok) {
      const bool unitKnown = row.unit >= 0 && row.unit <= 2;
      EXPECT_EQ(std::string(planner.sizeRefusalError()), unitKnown ? "Input size too large" : "Invalid input size unit")
          << row.size << " unit " << row.unit;
    }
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
  QelPlaybackPlanner planner;
  for (const auto& row : rows) EXPECT_EQ(planner.getMinimumDriveCount(row.level), row.minimum) << row.level;
}

struct ChunkRow {
  const char* what;
  EnumRaidLevel level;
  UINT drives;
  int spans;
  int stripe;
  BLOCK_T sectors;
  bool ok;
  BLOCK_T chunk;  // chunkSize afterwards (it starts at 4242)
  bool spanned;
};

TEST(PlaybackChunkSize, EachLevelDividesTheRequestedSizeOverItsDataDrives) {
  const BLOCK_T kEarlier = 4242;
  const BLOCK_T S = 1000000;
  const ChunkRow rows[] = {
      {"RAID 0", RAID0, 3, 2, 64, S, true, 333334, false},
      {"RAID 1", RAID1, 2, 2, 64, S, true, S, false},
      {"spanned volume", SPANNED_VOLUME, 2, 2, 64, S, true, S, false},
      {"simple volume", SIMPLE_VOLUME, 1, 2, 64, S, true, S, false},
      {"RAID 1E", RAID1E, 3, 2, 64, S, true, 666668, false},
      {"RAID 5", RAID5, 4, 2, 64, S, true, 333334, false},
      {"RAID 5EE", RAID5EE, 5, 2, 64, S, true, 333334, false},
      {"RAID 10", RAID10, 4, 2, 64, S, true, 500000, true},
      {"RAID 50", RAID50, 6, 2, 64, S, true, 250000, true},
      // Two legs of five: row {5, 5, 5} gives (S / 5) x 10 / 5, halved.
      {"RAID 60", RAID60, 10, 2, 64, S, true, 200000, true},
      // Two legs of six: row {6, 2, 4} gives (S / 4) x 6 / 6, halved.
      {"RAID 60RS", RAID60RS, 12, 2, 64, S, true, 125000, true},
      // Row {6, 6, 12}: (S / 12) x 18 / 6 = 249,999 (ceil(S / 4) is 250,000).
      {"RAID 6", RAID6, 6, 2, 64, S, true, 249999, false},
      {"RAID 6RS", RAID6RS, 6, 2, 64, S, true, 250000, false},
      // No size requested: every level gives 0.
      {"RAID 5 without a size", RAID5, 3, 2, 64, 0, true, 0, false},
      {"smallest size", RAID1, 2, 2, 64, 40960, true, 40960, false},
      {"one sector", RAID1, 2, 2, 64, 1, false, kEarlier, false},
      {"just below 20 MiB", RAID1, 2, 2, 64, 40959, false, kEarlier, false},
      {"RAID 5 of two", RAID5, 2, 2, 64, S, false, kEarlier, false},
      {"RAID 60 of six", RAID60, 6, 2, 64, S, false, kEarlier, false},
      {"odd RAID 10", RAID10, 5, 2, 64, S, false, kEarlier, false},
      // 9 drives do not split into 2 legs: refused before it counts as spanned.
      {"RAID 50 of 9 in 2 legs", RAID50, 9, 2, 64, S, false, kEarlier, false},
      {"RAID 50 with one leg", RAID50, 6, 1, 64, S, false, kEarlier, false},
      // 4 legs of 3: spanned, then refused for too few drives per leg.
      {"RAID 60 of 12 in 4 legs", RAID60, 12, 4, 64, S, false, kEarlier, true},
      // The rotation of two legs of six is 18 MiB wide with 1 MiB stripes:
      // tolerated, the earlier chunk size stays.
      {"RAID 60 too wide", RAID60, 12, 2, 1024, S, true, kEarlier, true},
      // RAID 6 past the width keeps ceil(S / (n - 2)).
      {"RAID 6 too wide", RAID6, 16, 2, 128, S, true, 71429, false},
      // Rows for 17 to 32 drives carry no layout: ceil(S / (n - 2)) stays.
      {"RAID 6 of 20", RAID6, 20, 2, 16, S, true, 55556, false},
      {"levels not re-created", RAID3, 3, 2, 64, S, false, kEarlier, false},
      {"RAID volume", RAID_VOLUME, 2, 2, 64, S, false, kEarlier, false},
      {"unknown level", EnumRaidLevel(20), 8, 2, 64, S, false, kEarlier, false},
  };
  for (const ChunkRow& row : rows) {
    QelPlaybackPlanner planner;
    planner.raidLevel = row.level;
    planner.driveCount = row.drives;
    planner.spanCount = row.spans;
    planner.stripeSize = EnumStripeSize(row.stripe);
    planner.requestedSectors = row.sectors;
    planner.chunkSize = kEarlier;
    EXPECT_EQ(planner.calculateChunkSize(), row.ok) << row.what;
    EXPECT_EQ(planner.chunkSize, row.chunk) << row.what;
    EXPECT_EQ(planner.spanned, row.spanned) << row.what;
  }
}

TEST(PlaybackChunkSize, RoundsUpToSixtyFourKilobytesOrTheStripe) {
  const struct {
    int stripe;
    BLOCK_T before;
    BLOCK_T after;
  } rows[] = {
      {64, 333334, 333440}, {16, 1, 128},   {63, 129, 256},       {64, 128, 128},  {128, 257, 512},
      {256, 513, 1024},     {1024, 1, 2048}, {1024, 2048, 2048}, {64, 0, 0},     {-5, 1, 128},
  };
  for (const auto& row : rows) {
    QelPlaybackPlanner planner;
    planner.stripeSize = EnumStripeSize(row.stripe);
    planner.chunkSize = row.before;
    planner.alignChunkSizeWithStripeSize();
    EXPECT_EQ(planner.chunkSize, row.after) << row.stripe << " " << row.before;
  }

  // The RAID 5 of four drives over 1,000,000 sectors, aligned to 64 KiB.
  QelPlaybackPlanner planner;
  planner.raidLevel = RAID5;
  planner.driveCount = 4;
  planner.stripeSize = EnumStripeSize(64);
  planner.requestedSectors = 1000000;
  ASSERT_TRUE(planner.calculateChunkSize());
  planner.alignChunkSizeWithStripeSize();
  EXPECT_EQ(planner.chunkSize, 333440u);
}

TEST(PlaybackRaid6Tables, RowsGiveTheSizeAndTheRotationLimit) {
  QelPlaybackPlanner planner;
  const struct {
    EnumRaidLevel level;
    UINT drives;
    ULONG p1, p2;  // the copied row, or 9s when nothing is copied
  } lookups[] = {
      {RAID6, 4, 4, 4},   {RAID6, 5, 5, 5},     {RAID6, 6, 6, 12},   {RAID6, 9, 9, 27},    {RAID6, 16, 16, 112},
      {RAID6, 20, 0, 0},  {RAID6, 32, 0, 0},    {RAID6RS, 4, 2, 2},  {RAID6RS, 6, 2, 4},   {RAID6RS, 32, 2, 30},
      {RAID6, 33, 9, 9},  {RAID6, 3, 9, 9},     {RAID6RS, 33, 9, 9}, {RAID5, 5, 9, 9},     {RAID60, 8, 9, 9},
  };
  for (const auto& row : lookups) {
    ULONG params[3] = {9, 9, 9};
    planner.get_raid6_params(params, row.drives, row.level);
    const bool copied = !(row.p1 == 9 && row.p2 == 9);
    EXPECT_EQ(params[0], copied ? row.drives : 9u) << row.level << "/" << row.drives;
    EXPECT_EQ(params[1], row.p1) << row.level << "/" << row.drives;
    EXPECT_EQ(params[2], row.p2) << row.level << "/" << row.drives;
  }

  const struct {
    EnumRaidLevel level;
    UINT drives;
    BLOCK_T target;
    int code;
    BLOCK_T chunk;  // starts at 7
  } sizes[] = {
      {RAID6, 5, 1000, 0, 400},             // (1000 / 5) x 10 / 5
      {RAID6RS, 6, 1000, 0, 250},           // (1000 / 4) x 6 / 6
      {RAID6, 16, 1120000, 0, 80000},       // (1,120,000 / 112) x 128 / 16
      {RAID6, 20, 1000, 1, 7},              // no layout for 20 drives
      {RAID6, 33, 1000, 1, 7},
      {RAID5, 5, 1000, 1, 7},
  };
  for (const auto& row : sizes) {
    BLOCK_T chunk = 7;
    EXPECT_EQ(planner.set_raid6_chunksize(row.target, chunk, row.drives, row.level), row.code) << row.drives;
    EXPECT_EQ(chunk, row.chunk) << row.level << "/" << row.drives;
  }

  // A full rotation may be 8 MiB wide.
  const struct {
    EnumRaidLevel level;
    UINT drives;
    int stripe;
    int code;
  } limits[] = {
      {RAID6, 16, 64, 0},  {RAID6, 16, 128, 5}, {RAID6RS, 32, 256, 0}, {RAID6RS, 32, 512, 5},
      {RAID6, 4, 1024, 0}, {RAID6, 20, 16, 1},  {RAID6, 33, 16, 1},    {RAID5, 5, 16, 1},
  };
  for (const auto& row : limits)
    EXPECT_EQ(planner.check_raid6_limits(row.drives, EnumStripeSize(row.stripe), row.level), row.code)
        << row.level << "/" << row.drives << "/" << row.stripe;
}

}  // namespace
}  // namespace planningtest
