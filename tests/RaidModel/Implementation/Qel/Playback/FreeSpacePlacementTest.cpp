// Placing the chunks of a request on the live drives: best fit and largest
// extent, the 2 TiB cap without 64-bit addressing, drives that take no
// chunk, a simple volume spread by drive size and a JBOD drive taken over.

#include "tests/RaidModel/Implementation/Qel/Playback/PlanningFixture.h"

namespace planningtest {
namespace {

using Placement = std::vector<std::pair<BLOCK_T, BLOCK_T>>;  // start, count per chunk

Placement placementOf(const LogicalDriveSpec& request) {
  Placement out;
  for (const ChunkSpec& c : request.chunks) out.emplace_back(c.start, c.count);
  return out;
}

class FreeSpacePlacementTest : public PlanningTest {
 protected:
  LiveController live_;
};

TEST_F(FreeSpacePlacementTest, LargestExtentsGiveOneSizeRoundedToAMegabyte) {
  live_.addDrive(0, 1000256);  // one extent of 1,000,000 after the reserves
  HardDrive* b = live_.addDrive(1, 1200256);
  live_.occupy(b, 128, 300000);  // leaves 900,000 from 300,128
  requestOver({0, 1});
  BLOCK_T size = 0;
  ASSERT_EQ(planner_.findChunkSpace(&live_.adapter, size, RAID1, 2), 0);
  // 900,000 rounds down to 899,968 (64 KiB), then to 899,072 (1 MiB).
  EXPECT_EQ(size, 899072u);
  EXPECT_EQ(placementOf(*request_), (Placement{{128, 899072}, {300128, 899072}}));
}

TEST_F(FreeSpacePlacementTest, AFixedSizeTakesTheSmallestExtentThatHoldsIt) {
  HardDrive* a = live_.addDrive(0, 1000256);
  live_.occupy(a, 500128, 100000);  // extents of 500,000 and 400,000
  live_.addDrive(1, 200256);        // one of 200,000
  requestOver({0, 1});
  BLOCK_T size = 150000;
  ASSERT_EQ(planner_.findChunkSpace(&live_.adapter, size, RAID1, 2), 0);
  EXPECT_EQ(size, 150000u);
  EXPECT_EQ(placementOf(*request_), (Placement{{600128, 150000}, {128, 150000}}));

  // A size no extent of the second drive holds: 2, the first drive keeps
  // the start it found, no chunk gets a size.
  requestOver({0, 1});
  size = 300000;
  EXPECT_EQ(planner_.findChunkSpace(&live_.adapter, size, RAID1, 2), 2);
  EXPECT_EQ(placementOf(*request_), (Placement{{600128, 0}, {0, 0}}));
}

TEST_F(FreeSpacePlacementTest, WithoutWideAddressingAllChunksStayBelowTwoTerabytes) {
  live_.adapter.setFeature(feat64BitLBA, 0);
  for (unsigned long d = 0; d < 4; ++d) live_.addDrive(d, kTiB);
  const struct {
    const char* what;
    bool wide;
    BLOCK_T size;
    int code;
    BLOCK_T after;
  } rows[] = {
      {"largest extents, capped", false, 0, 0, 524287 * kMiB},
      {"fixed size past the cap", false, 1100000000, 7, 1100000000},
      {"fixed size under the cap", false, 500000000, 0, 500000000},
      {"largest extents, wide", true, 0, 0, kTiB - kMiB},
      {"fixed size, wide", true, 1100000000, 0, 1100000000},
  };
  for (const auto& row : rows) {
    live_.adapter.setFeature(feat64BitLBA, row.wide ? 1 : 0);
    requestOver({0, 1, 2, 3});
    BLOCK_T size = row.size;
    EXPECT_EQ(planner_.findChunkSpace(&live_.adapter, size, RAID5, 4), row.code) << row.what;
    EXPECT_EQ(size, row.after) << row.what;
    if (row.code == 0) {
      EXPECT_EQ(request_->chunks[3].count, row.after) << row.what;
    }
  }

  // Past 2 TiB a drive's extent is seen through its low 32 bits.
  live_.adapter.setFeature(feat64BitLBA, 0);
  live_.addDrive(9, (BLOCK_T(1) << 32) + 1000256);
  requestOver({9});
  BLOCK_T size = 0;
  ASSERT_EQ(planner_.findChunkSpace(&live_.adapter, size, RAID1, 1), 0);
  EXPECT_EQ(size, 999424u);  // 1,000,000 to 64 KiB, then to 1 MiB
}

TEST_F(FreeSpacePlacementTest, DrivesThatTakeNoChunkStopThePlacementFirst) {
  const struct {
    const char* what;
    void (*spoil)(HardDrive*);
    bool cacheFeature;
    int code;
    BLOCK_T firstStart;  // the first drive is searched only after every drive passed the state check
  } rows[] = {
      {"dead", [](HardDrive* d) { d->setStateProperty(DEVICE_STATE_2); }, false, 4, 0},
      {"spare", [](HardDrive* d) { d->setStateProperty(DEVICE_STATE_4); }, false, 4, 0},
      {"partitioned single drive", [](HardDrive* d) { d->setStateProperty(DEVICE_STATE_6); }, false, 4, 0},
      {"busy with a task", [](HardDrive* d) { d->taskInProgress = true; }, false, 4, 0},
      {"in the SSD cache", [](HardDrive* d) { d->VandrellAssigned = true; }, true, 4, 128},
      {"in the SSD cache, feature off", [](HardDrive* d) { d->VandrellAssigned = true; }, false, 0, 128},
      {"ready", [](HardDrive*) {}, false, 0, 128},
  };
  for (const auto& row : rows) {
    LiveController live;
    live.addDrive(0, 1000256);
    row.spoil(live.addDrive(1, 1000256));
    live.adapter.setFeature(featVandrellSupport, row.cacheFeature ? 1 : 0);
    requestOver({0, 1});
    BLOCK_T size = 0;
    EXPECT_EQ(planner_.findChunkSpace(&live.adapter, size, RAID1, 2), row.code) << row.what;
    EXPECT_EQ(request_->chunks[0].start, row.firstStart) << row.what;
  }
  // A drive the controller does not have.
  requestOver({0, 7});
  BLOCK_T size = 0;
  live_.addDrive(0, 1000256);
  EXPECT_EQ(planner_.findChunkSpace(&live_.adapter, size, RAID1, 2), 4);
}

TEST_F(FreeSpacePlacementTest, SimpleVolumeSpreadsTheSizeByDriveSize) {
  live_.addDrive(0, 2000000);
  HardDrive* big = live_.addDrive(1, 4000000);
  live_.occupy(big, 1000128, 500000);  // a first extent too short for its share
  requestOver({0, 1}, SIMPLE_VOLUME);
  request_->readCacheSetting = 1;
  planner_.stripeSize = EnumStripeSize(32);
  BLOCK_T size = 3000000;
  ASSERT_EQ(planner_.findChunkSpace(&live_.adapter, size, SIMPLE_VOLUME, 2), 0);
  // Shares of 1,000,000 (to 999,936) and 2,000,000.
  EXPECT_EQ(placementOf(*request_), (Placement{{128, 999936}, {1500128, 2000000}}));
  EXPECT_EQ(request_->chunks[1].deviceID, 1u);
  // The request is made anew: its own level and name, the other settings
  // back to their defaults.
  EXPECT_STREQ(request_->name, "made");
  EXPECT_EQ(request_->raidLevel, SIMPLE_VOLUME);
  EXPECT_EQ(request_->stripeSize, EnumStripeSize(32));
  EXPECT_EQ(request_->readCacheSetting, 2);

  // An extent at sector 0 is passed over: without a reserve at the start a
  // drive has nothing to offer.
  live_.adapter.reservedInBeginning = 0;
  requestOver({0, 1}, SIMPLE_VOLUME);
  size = 3000000;
  EXPECT_EQ(planner_.findChunkSpace(&live_.adapter, size, SIMPLE_VOLUME, 2), 2);
  EXPECT_EQ(placementOf(*request_), (Placement{{1500128, 2000000}}));
}

TEST_F(FreeSpacePlacementTest, JbodPromotionTakesTheLargestExtentOfItsOneDrive) {
  HardDrive* jbod = live_.addDrive(0, 5000256);
  live_.occupy(jbod, 128, 1000000);  // leaves 4,000,000 from 1,000,128
  live_.addDrive(1, 1000256);
  planner_.promoteJbod = true;
  requestOver({0}, SIMPLE_VOLUME);
  BLOCK_T size = 0;
  ASSERT_EQ(planner_.findChunkSpace(&live_.adapter, size, SIMPLE_VOLUME, 1), 0);
  EXPECT_EQ(placementOf(*request_), (Placement{{1000128, 3999744}}));  // rounded down to 1 MiB

  requestOver({0, 1}, SIMPLE_VOLUME);
  EXPECT_EQ(planner_.findChunkSpace(&live_.adapter, size, SIMPLE_VOLUME, 2), 4);
  requestOver({}, SIMPLE_VOLUME);
  EXPECT_EQ(planner_.findJBODPromoteChunkSpace(&live_.adapter, 0), 4);
}

}  // namespace
}  // namespace planningtest
