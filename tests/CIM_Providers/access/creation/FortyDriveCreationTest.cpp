// The creation engine over a controller that reports forty empty drives
// behind its expander: a RAID 60 takes at most sixteen drives per span, so
// over its two spans forty drives are refused by the member limit before any
// storage-library call, and thirty-two are placed as two spans of sixteen.
#include <string>
#include <vector>

#include "tests/CIM_Providers/access/creation/CreationFixture.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;

constexpr unsigned kDrives = 40;

class FortyDriveCreation : public EngineTest {
 protected:
  FortyDriveCreation() : EngineTest(std::vector<uint32_t>(kDrives, kGiB)) {
    generousProfile(*this, kDrives);
    // 64-KiB stripes: sixteen drives fit the RAID-6 stripe limit.
    adapter()->maxStripeSize = 256;
  }
  static std::vector<unsigned> firstDrives(unsigned count) {
    std::vector<unsigned> devices;
    for (unsigned d = 0; d < count; ++d) devices.push_back(d);
    return devices;
  }
};

TEST_F(FortyDriveCreation, Raid60TakesSixteenDrivesPerSpan) {
  ASSERT_NE(drive(kDrives - 1), nullptr);
  EXPECT_EQ(create("RAID 60", firstDrives(kDrives), 1000 * kMiB), 3);
  EXPECT_TRUE(log.has(
      LogCapture::error("The requested RAID level cannot contain more than 32 segments; you have selected 40")));
  EXPECT_TRUE(library_.calls.empty());
  EXPECT_TRUE(library_.requests.empty());

  ASSERT_EQ(create("RAID 60", firstDrives(32), 1000 * kMiB), 0);
  ASSERT_EQ(library_.requests.size(), 1u);
  const LogicalDriveSpec& spec = library_.requests[0];
  EXPECT_EQ(spec.raidLevel, RAID60);
  std::vector<unsigned long> groups;
  for (const ChunkSpec& chunk : spec.chunks) groups.push_back(chunk.group);
  std::vector<unsigned long> twoSpans(16, 0);
  twoSpans.resize(32, 1);
  EXPECT_EQ(groups, twoSpans);
}

}  // namespace
}  // namespace accesstest
