// The geometry rows of the two RAID-6 layouts, the chunk size and the stripe
// limit that follow from them, with their error log lines.
#include <gtest/gtest.h>

#include <string>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "tests/CIM_Providers/framework/FrameworkTestSupport.h"
#include "RaidLib/Util/EnumRaidLevel.h"

using CIM_NS::fwf::CommonFunctions;
using fwtest::LogCapture;
using Row = CommonFunctions::Raid6Row;
using namespace STORLIB_NS;

namespace {

// Expected for refusals where the drive count or level has no geometry row at all, as opposed to a
// stripe that is merely too large.
const char kInvalidDisks[] = "Invalid Num Of Disks";

std::string maxStripeLine(unsigned kib) {
  return "The maximum stripe size allowed for the selected configuration is " + std::to_string(kib) + "k.";
}

// The expectation sees only true or false, so the callers stream the level or drive count to
// identify a failing row.
bool sameRow(const Row& a, const Row& b) {
  return a.drives == b.drives && a.parityStripes == b.parityStripes && a.dataStripes == b.dataStripes;
}

}  // namespace

TEST(Raid6Geometry, RowsOfBothLayouts) {
  // Three values that no expected row contains, so a call that leaves the row alone can be told
  // from one that writes zeros. RAID6 with 17 drives does write {17, 0, 0}, while 33 drives leaves
  // 99, 98, 97 in place.
  const Row untouched = {99, 98, 97};
  struct Case {
    EnumRaidLevel level;
    unsigned drives;
    Row expected;
  };
  // In the RAID6 rows with geometry, parity and data stripes together fill whole passes over the
  // drives: 6 drives have 6 + 12 = 18 stripes, three on each drive, and 16 drives have 16 + 112 =
  // 128, eight on each. The counts 3 and 33 lie just outside the accepted range of both layouts.
  const Case cases[] = {
      {RAID6, 4, {4, 4, 4}},      {RAID6, 6, {6, 6, 12}},  {RAID6, 8, {8, 8, 24}},  {RAID6, 13, {13, 13, 65}},
      {RAID6, 16, {16, 16, 112}}, {RAID6, 17, {17, 0, 0}}, {RAID6, 32, {32, 0, 0}}, {RAID6, 3, untouched},
      {RAID6, 33, untouched},     {RAID6, 0, untouched},   {RAID6RS, 3, untouched}, {RAID6RS, 33, untouched},
      {RAID60, 8, untouched},     {RAID5, 4, untouched},
  };
  for (const Case& c : cases) {
    Row row = untouched;
    CommonFunctions::get_raid6_params(row, c.drives, c.level);
    EXPECT_TRUE(sameRow(row, c.expected)) << c.level << " with " << c.drives << " drives";
  }
  // RAID6RS has a regular row over its whole range: two parity stripes and one data stripe for
  // each remaining drive, so 10 drives give {10, 2, 8}.
  for (unsigned n = 4; n <= 32; ++n) {
    Row row = untouched;
    CommonFunctions::get_raid6_params(row, n, RAID6RS);
    EXPECT_TRUE(sameRow(row, Row{n, 2, n - 2u})) << n;
  }
}

TEST(Raid6Geometry, ChunkSizeSpreadsTheSizeOverTheMajorCycle) {
  LogCapture log;
  struct Case {
    uint64_t size;
    unsigned drives;
    EnumRaidLevel level;
    int result;
    uint64_t chunk;
  };
  // The chunk is size / data stripes * all stripes / drives, in that order. For 1000 on 8 RAID6
  // drives this is 1000 / 24 = 41, 41 * 32 = 1312, 1312 / 8 = 164; multiplying first would give
  // 166. The 2^40 case has a result too large for 32 bits.
  const Case cases[] = {
      {1000, 5, RAID6RS, 0, 333},  // 1000 / 3 * 5 / 5
      {24000, 8, RAID6, 0, 4000},  // 24000 / 24 * 32 / 8
      {1000, 8, RAID6, 0, 164},    // 41 * 32 / 8: each division truncates
      {1ULL << 40, 32, RAID6RS, 0, (1ULL << 40) / 30 * 32 / 32},
      {1000, 17, RAID6, 3, 7},  // a row without geometry
      {1000, 33, RAID6RS, 3, 7},
      {1000, 3, RAID6RS, 3, 7},
      {1000, 8, RAID5, 3, 7},
  };
  for (const Case& c : cases) {
    log.reset();
    // A refused call has to leave this 7 as it was, which the expected chunk of the refused cases
    // checks.
    uint64_t chunk = 7;
    EXPECT_EQ(CommonFunctions::set_raid6_chunksize(c.size, chunk, c.drives, c.level), c.result) << c.drives;
    EXPECT_EQ(chunk, c.chunk) << c.drives;
    EXPECT_EQ(log.count(LogCapture::error(kInvalidDisks)), c.result == 0 ? 0u : 1u) << c.drives;
  }
}

TEST(Raid6Geometry, StripeLimitOfAMajorCycle) {
  LogCapture log;
  struct Case {
    unsigned drives;
    int stripeKiB;
    EnumRaidLevel level;
    int result;
    std::string line;  // the level-2 line of a refusal
  };
  // The limit is 8192 KiB for all parity and data stripes together. Ten RAID6RS drives have 2 + 8
  // stripes, so 512 KiB gives 5120 and passes, while 1024 KiB gives 10240 and is refused. RAID6
  // with 17 to 32 drives has a row of zero stripes and passes here, although set_raid6_chunksize
  // refuses such a row.
  const Case cases[] = {
      {10, 512, RAID6RS, 0, ""},                   // 5 MiB
      {10, 1024, RAID6RS, 3, maxStripeLine(512)},  // 10 MiB
      {16, 64, RAID6, 0, ""},                      // exactly 8 MiB
      {16, 128, RAID6, 3, maxStripeLine(64)},
      {4, 1024, RAID6, 0, ""},
      {4, 2048, RAID6, 3, maxStripeLine(1)},  // 8192 / 8 = 1024 KiB is beyond every size
      {17, 1024, RAID6, 0, ""},               // no geometry: every stripe passes
      {32, 0x7fffffff, RAID6, 0, ""},
      {3, 64, RAID6RS, 3, kInvalidDisks},
      {33, 64, RAID6RS, 3, kInvalidDisks},
      {8, 64, RAID60, 3, kInvalidDisks},
      // 4 GiB stripes over 4 stripes: 2^34 bytes, which 32 bits would wrap to 0.
      {4, 0x400000, RAID6RS, 3, maxStripeLine(1)},
      {4, -1, RAID6RS, 3, maxStripeLine(1)},
  };
  for (const Case& c : cases) {
    log.reset();
    SCOPED_TRACE(std::to_string(c.drives) + " drives, " + std::to_string(c.stripeKiB) + " KiB");
    // The cast lets numbers such as -1 and 0x7fffffff reach the check as stripe sizes.
    EXPECT_EQ(CommonFunctions::check_raid6_limits(c.drives, static_cast<EnumStripeSize>(c.stripeKiB), c.level),
              c.result);
    // An accepted stripe must log nothing at all, not merely lack the refusal line.
    if (c.line.empty()) {
      EXPECT_TRUE(log.lines().empty());
    } else {
      EXPECT_TRUE(log.has(LogCapture::error(c.line)));
    }
  }
}

TEST(Raid6Geometry, LargestStripeOfAMajorCycle) {
  struct Case {
    unsigned parity;
    unsigned data;
    unsigned expected;
  };
  // The result is 8192 divided by the stripe count and rounded down to a power of two: 6 + 12
  // gives 455 and so 256, 12 + 60 gives 113 and so 64. Quotients of 40 and 1024 both yield 1, the
  // value that stands for no applicable size, and a sum of zero yields it without a division.
  const Case cases[] = {
      {2, 8, 512},                                                                       // 8192 / 10 = 819
      {16, 112, 64},                                                                     // 64
      {5, 5, 512},   {6, 12, 256}, {8, 24, 256}, {2, 30, 256}, {12, 60, 64}, {4, 4, 1},  // 1024: beyond 512
      {100, 100, 1},                                                                     // 40: below 64
      {0, 0, 1},                                                                         // no stripes: no size applies
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommonFunctions::getMaxRaid6StripeSize(c.parity, c.data), c.expected) << c.parity << "+" << c.data;
  }
}
