// The RAID-level names shown as ElementName: every named level, the unknown
// level, the values on either side of the table and the 32-bit ends, and the
// one level the volume setting words differently.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CIM_Providers/hhr/settings/RaidLevelName.h"

namespace hhrtest {
namespace {

using namespace CIM_NS::hhr;

TEST(RaidLevelName, EachLevelAndTheValuesAroundTheTable) {
  struct Case {
    uint32_t level;
    const char* name;
  };
  const Case cases[] = {
      {0, "RAID 0"},
      {1, "RAID 1"},
      {2, "RAID 1E"},
      {3, "RAID 3"},
      {4, "RAID 4"},
      {5, "RAID 5"},
      {6, "RAID 5E"},
      {7, "RAID 5EE"},
      {8, "RAID 00"},
      {9, "RAID 10"},
      {10, "RAID 1E0"},
      {11, "RAID 50"},
      {12, "RAID 5E0"},
      {13, "SPANNED VOLUME"},
      {14, "RAID VOLUME"},
      {15, "SIMPLE VOLUME"},
      {16, "RAID 6"},
      {17, "RAID 60"},
      {18, "RAID 6RS"},
      {19, "RAID 60RS"},
      {20, "INVALID RAID LEVEL"},
      {2147483646u, "INVALID RAID LEVEL"},
      {2147483647u, "RAID UNKNOWN"},
      {2147483648u, "INVALID RAID LEVEL"},
      {4294967295u, "INVALID RAID LEVEL"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(raidLevelName(c.level)), c.name) << c.level;
}

TEST(RaidLevelName, VolumeSettingWordsOnlySimpleVolumeDifferently) {
  EXPECT_EQ(std::string(raidLevelName(15, SimpleVolumeWording::RaidSimple)), "RAID SIMPLE VOLUME");
  for (uint32_t level : {0u, 13u, 14u, 16u, 19u, 20u, 2147483647u, 4294967295u})
    EXPECT_EQ(std::string(raidLevelName(level, SimpleVolumeWording::RaidSimple)),
              std::string(raidLevelName(level, SimpleVolumeWording::Simple)))
        << level;
}

}  // namespace
}  // namespace hhrtest
