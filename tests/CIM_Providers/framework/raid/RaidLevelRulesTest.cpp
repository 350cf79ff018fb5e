// Which RAID levels a controller offers and the minimum counts of each level.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "tests/CIM_Providers/framework/raid/RaidTreeFixture.h"

using CIM_NS::fwf::CommonFunctions;
using namespace raidtest;

namespace {

// One row of expected results for the three counting functions, which are checked together so that
// their differences per level stay visible.
struct LevelCounts {
  EnumRaidLevel level;
  unsigned minimum;
  unsigned subArrayMinimum;
  // For the multiplying levels this is three times subArrayMinimum, as in RAID50 with 3 * 3 = 9.
  // For the others it equals minimum: RAID1E0 stays at 6, although three of its sub-arrays of 3
  // would make 9.
  unsigned minChunksOfThreeSubArrays;
};

// Every level: its minimum, the minimum of one of its sub-arrays, and the
// chunks of three sub-arrays (only RAID10, RAID50, RAID60 and RAID60RS
// multiply).
const LevelCounts kCounts[] = {
    {RAID0, 2, 2, 2},         {RAID1, 2, 2, 2},  {RAID1E, 3, 3, 3},  {RAID3, 3, 3, 3},          {RAID4, 3, 3, 3},
    {RAID5, 3, 3, 3},         {RAID5E, 4, 4, 4}, {RAID5EE, 4, 4, 4}, {RAID00, 2, 2, 2},         {RAID10, 4, 2, 6},
    {RAID1E0, 6, 3, 6},       {RAID50, 6, 3, 9}, {RAID5E0, 2, 2, 2}, {SPANNED_VOLUME, 2, 2, 2}, {RAID_VOLUME, 2, 2, 2},
    {SIMPLE_VOLUME, 1, 1, 1}, {RAID6, 4, 4, 4},  {RAID60, 8, 4, 12}, {RAID6RS, 4, 4, 4},        {RAID60RS, 8, 4, 12},
    {RAID_UNKNOWN, 2, 2, 2},
};

}  // namespace

TEST(RaidLevelRules, MinimumCountsOfEveryLevel) {
  for (const LevelCounts& c : kCounts) {
    SCOPED_TRACE(static_cast<int>(c.level));
    EXPECT_EQ(CommonFunctions::getMinimumDriveCount(c.level), c.minimum);
    EXPECT_EQ(CommonFunctions::getMinimumSubArrayDriveCount(c.level), c.subArrayMinimum);
    EXPECT_EQ(CommonFunctions::getMinChunks(c.level, 3), c.minChunksOfThreeSubArrays);
  }
  // The product has no lower bound, so zero sub-arrays of RAID50 need zero chunks and not its
  // minimum of 6. RAID5 ignores the sub-array count and stays at 3.
  EXPECT_EQ(CommonFunctions::getMinChunks(RAID50, 0), 0u);
  EXPECT_EQ(CommonFunctions::getMinChunks(RAID5, 7), 3u);
}

TEST(RaidLevelRules, LevelsOfferedFollowTheControllersFeatureFlags) {
  ReadController tree(controllerXml(
      "featRaid0=\"1\" featRaid1=\"0\" featRaid1E=\"1\" featRaid5=\"1\" featRaid5EE=\"0\" featRaid10=\"1\" "
      "featRaid6=\"1\" featRaid60=\"0\"",
      {}));
  // Stops the test here if the document gave no controller, because the next statement
  // dereferences it.
  ASSERT_NE(tree.adapter(), nullptr);
  // The configuration reader leaves the RS flags to the controller family.
  tree.adapter()->setFeature(featRaid6RS, 1);
  // RAID50 and RAID60RS get no flag from this test and are expected to be refused, like the levels
  // whose flag is 0. The volume kinds are accepted without any flag.
  const std::vector<std::pair<EnumRaidLevel, bool>> expected = {
      {RAID0, true},         {RAID1, false},  {RAID1E, true},   {RAID3, false},         {RAID4, false},
      {RAID5, true},         {RAID5E, false}, {RAID5EE, false}, {RAID00, false},        {RAID10, true},
      {RAID1E0, false},      {RAID50, false}, {RAID5E0, false}, {SPANNED_VOLUME, true}, {RAID_VOLUME, true},
      {SIMPLE_VOLUME, true}, {RAID6, true},   {RAID60, false},  {RAID6RS, true},        {RAID60RS, false},
      {RAID_UNKNOWN, false},
  };
  for (const auto& e : expected) {
    EXPECT_EQ(CommonFunctions::isValidRAIDLevel(tree.adapter(), e.first), e.second) << static_cast<int>(e.first);
  }
}

namespace {

// A controller that offers everything and counts the questions put to it.
class EverythingAdapter : public Adapter {
 public:
  // Answers 1 whatever the feature, so a refusal by isValidRAIDLevel cannot come from a missing
  // flag.
  int getFeature(FeatureEnum) override {
    ++asked;
    return 1;
  }
  int asked = 0;
};

}  // namespace

// Volume kinds are accepted and some levels refused before the adapter is used, which is why a
// null adapter still accepts a volume kind. A level that depends on a flag is refused when there
// is no adapter to ask.
TEST(RaidLevelRules, VolumeKindsAndUnofferedLevelsNeedNoQuestion) {
  EverythingAdapter adapter;
  for (EnumRaidLevel level : {SPANNED_VOLUME, RAID_VOLUME, SIMPLE_VOLUME}) {
    EXPECT_TRUE(CommonFunctions::isValidRAIDLevel(&adapter, level));
    EXPECT_TRUE(CommonFunctions::isValidRAIDLevel(nullptr, level));
  }
  for (EnumRaidLevel level : {RAID3, RAID5E, RAID00, RAID1E0, RAID5E0, RAID_UNKNOWN}) {
    EXPECT_FALSE(CommonFunctions::isValidRAIDLevel(&adapter, level));
  }
  // Has to stand before the RAID6RS call, which is the first to raise the counter. That level then
  // costs exactly one question.
  EXPECT_EQ(adapter.asked, 0);
  EXPECT_TRUE(CommonFunctions::isValidRAIDLevel(&adapter, RAID6RS));
  EXPECT_EQ(adapter.asked, 1);
  EXPECT_FALSE(CommonFunctions::isValidRAIDLevel(nullptr, RAID5));
}

TEST(RaidLevelRules, RedundancyOfLevelNumbers) {
  struct Case {
    unsigned level;
    bool known;
    uint16_t data;
    uint16_t parity;
  };
  // The argument is a plain level number, not an EnumRaidLevel. Numbers without an answer, 10
  // among them, return false and leave both outputs at their initial 7, a value that no known
  // level yields.
  const Case cases[] = {{0, true, 0, 0},  {1, true, 1, 1},   {5, true, 0, 1},  {6, true, 0, 2},
                        {2, false, 7, 7}, {10, false, 7, 7}, {16, false, 7, 7}};
  for (const Case& c : cases) {
    uint16_t data = 7, parity = 7;
    EXPECT_EQ(CommonFunctions::getRedundancy(c.level, data, parity), c.known) << c.level;
    EXPECT_EQ(data, c.data) << c.level;
    EXPECT_EQ(parity, c.parity) << c.level;
  }
}
