// Free space on the drives of a logical-drive request, over a controller read
// from configuration XML with drives that are ready, dead, a spare,
// partitioned and busy.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "tests/CIM_Providers/framework/FrameworkTestSupport.h"
#include "RaidLib/Util/LogicalDriveSpec.h"
#include "tests/CIM_Providers/framework/raid/RaidTreeFixture.h"

using CIM_NS::fwf::CommonFunctions;
using fwtest::LogCapture;
using namespace raidtest;

namespace {

using Extents = std::vector<std::pair<uint64_t, uint64_t>>;

// Channel 0: drive 0 ready with two chunks, 1 online, 2 dead, 3 a spare,
// 4 partitioned, 5 ready but busy, 6 ready; 16 sectors reserved at the
// start and 32 at the end of each drive. A CD-ROM drive sits at 1:0.
std::string fixtureController() {
  return controllerXml("", {
                               {0, 0, 0, 10000, false, {{1000, 1000}, {5000, 2000}}},
                               {0, 1, 1, 10000, false, {}},
                               {0, 2, 2, 10000, false, {}},
                               {0, 3, 4, 10000, false, {}},
                               {0, 4, 6, 10000, false, {}},
                               {0, 5, 0, 10000, true, {}},
                               {0, 6, 0, 10000, false, {}},
                           });
}

Extents extentsOf(const HardDrive* drive) {
  Extents out;
  for (const FreeSpace& e : drive->getFreeSpace().getExtents()) out.emplace_back(e.startSector, e.numSectors);
  return out;
}

const Extents kNeverBuilt = {{0, UINT64_MAX}};
const Extents kDrive0Free = {{16, 984}, {2000, 3000}, {7000, 2968}};
const Extents kEmptyDriveFree = {{16, 9952}};

LogicalDriveSpec requestFor(const std::vector<std::pair<unsigned, unsigned>>& drives) {
  LogicalDriveSpec spec;
  for (const auto& d : drives) spec.addChunk(d.first, d.second, 0, 0, 0, static_cast<EnumChunkType>(1));
  return spec;
}

}  // namespace

TEST(DriveSpace, RebuildsTheMapsOfUsableDrives) {
  LogCapture log;
  ReadController tree(fixtureController());
  ASSERT_NE(tree.drive(0, 6), nullptr);
  LogicalDriveSpec spec = requestFor({{0, 0}, {0, 1}, {0, 6}});
  EXPECT_EQ(CommonFunctions::initHDFreeSpace(tree.adapter(), spec), 0);
  EXPECT_EQ(extentsOf(tree.drive(0, 0)), kDrive0Free);
  EXPECT_EQ(extentsOf(tree.drive(0, 1)), kEmptyDriveFree);
  EXPECT_EQ(extentsOf(tree.drive(0, 6)), kEmptyDriveFree);
  EXPECT_EQ(log.count(LogCapture::error("INVALID DISK")), 0u);

  LogicalDriveSpec empty;
  EXPECT_EQ(CommonFunctions::initHDFreeSpace(tree.adapter(), empty), 0);
}

TEST(DriveSpace, RefusesEachBadDriveWhileEarlierDrivesKeepTheirMaps) {
  LogCapture log;
  const std::pair<unsigned, unsigned> bad[] = {
      {0, 2},  // dead
      {0, 3},  // spare
      {0, 4},  // partitioned
      {0, 5},  // task in progress
      {1, 0},  // a CD-ROM drive, no hard drive
      {0, 9},  // nothing there
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(std::to_string(b.first) + ":" + std::to_string(b.second));
    log.reset();
    ReadController tree(fixtureController());
    LogicalDriveSpec spec = requestFor({{0, 0}, {0, 1}, b, {0, 6}});
    EXPECT_EQ(CommonFunctions::initHDFreeSpace(tree.adapter(), spec), 3);
    EXPECT_EQ(log.count(LogCapture::error("INVALID DISK")), 1u);
    EXPECT_EQ(extentsOf(tree.drive(0, 0)), kDrive0Free);
    EXPECT_EQ(extentsOf(tree.drive(0, 1)), kEmptyDriveFree);
    EXPECT_EQ(extentsOf(tree.drive(0, 6)), kNeverBuilt);
  }
  LogicalDriveSpec spec = requestFor({{0, 0}});
  EXPECT_EQ(CommonFunctions::initHDFreeSpace(nullptr, spec), 3);
}

TEST(DriveSpace, BestFitAndLargestExtent) {
  ReadController tree(fixtureController());
  LogicalDriveSpec spec = requestFor({{0, 0}});
  ASSERT_EQ(CommonFunctions::initHDFreeSpace(tree.adapter(), spec), 0);
  HardDrive* drive = tree.drive(0, 0);
  struct Case {
    uint64_t wanted;
    uint64_t start;
    uint64_t size;
  };
  const Case cases[] = {
      // The smallest extent that fits.
      {500, 16, 984},
      {984, 16, 984},
      {985, 7000, 2968},
      {2969, 2000, 3000},
      // Nothing fits: start 0.
      {3001, 0, 0},
      // 0 asks for the largest.
      {0, 2000, 3000},
  };
  for (const Case& c : cases) {
    ChunkSpec chunk;
    chunk.start = 12345;
    EXPECT_EQ(CommonFunctions::findChunk(drive, chunk, c.wanted), c.size) << c.wanted;
    EXPECT_EQ(chunk.start, c.start) << c.wanted;
  }
  ChunkSpec chunk;
  EXPECT_EQ(CommonFunctions::findMaxChunk(drive, chunk), 3000u);
  EXPECT_EQ(chunk.start, 2000u);
}
