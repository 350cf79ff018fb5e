// The simulator's scenario file.

#include <gtest/gtest.h>

#include <map>

#include "sim/scenarios/SimScenario.h"
#include "sim/scenarios/SimRichScenario.h"

namespace {

using namespace STORLIB_NS::rezsim;

// One text covers the top-level lines and the lines under a controller. Indentation differs
// between the two controllers' headers and their lines, and each detail line is expected on the
// controller begun last before it.
TEST(SimScenarioTest, ReadsControllersAndRejectsUnknownLines) {
  const char* text =
      "major 240   # the driver's number\n"
      "hostname box\n"
      "other-host 0 ahci\n"
      "controller\n"
      "  host 4\n"
      "  serial 0x10 0x20\n"
      "  supplement MODEL-X\n"
      "  mfg-serial 1 2 3\n"
      "  flags SUPPORTED_JBOD\n"
      "  drive 0 3 0 sg 2 no-link\n"
      "controller\n"
      "  no-flags\n"
      "  driver 0 0x07040400 100\n";
  SimScenario scenario;
  std::string error;
  ASSERT_TRUE(SimScenario::parse(text, scenario, error)) << error;
  EXPECT_EQ(240u, scenario.major);
  EXPECT_EQ("box", scenario.hostName);
  // The count is asserted, not just expected, because the checks below index both entries; a short
  // list would be read past its end.
  ASSERT_EQ(2u, scenario.controllers.size());
  const SimControllerSpec& first = scenario.controllers[0];
  EXPECT_EQ(4, first.hostNumber);
  EXPECT_EQ(0x20u, first.identity.serial[1]);
  EXPECT_TRUE(first.identity.supplement);
  // The text gives neither of these two words as a number, so the set bits must come out of the
  // parse itself.
  EXPECT_EQ(1u << 16, first.identity.adapterOptions);
  EXPECT_EQ(1u << 25, first.identity.supplementFeatures);
  EXPECT_EQ("SUPPORTED_JBOD", first.hostFlags);
  ASSERT_EQ(1u, first.drives.size());
  EXPECT_EQ(2, first.drives[0].sgIndex);
  EXPECT_FALSE(first.drives[0].sysfsLink);
  // The first controller kept its flags string, so this shows that no-flags acts on the second one
  // alone.
  EXPECT_FALSE(scenario.controllers[1].flagsFile);
  EXPECT_EQ(0u, scenario.controllers[1].driver.compatibility);

  // In turn: a controller line before any controller, an unknown word, a serial with one number
  // instead of two, and a value that is not a number.
  for (const char* bad : {"host 3\n", "controller\nfrobnicate\n", "controller\nserial 1\n", "major x\n"}) {
    EXPECT_FALSE(SimScenario::parse(bad, scenario, error)) << bad;
    EXPECT_NE(std::string::npos, error.find("line ")) << bad;
  }
}

}  // namespace

namespace transporttest {
namespace {

TEST(SimScenarioContainers, TheRichProfileIsTheRichControllerOfItsUnit) {
  SimScenario scenario;
  std::string error;
  ASSERT_TRUE(SimScenario::parse("profile rich\nprofile older\nprofile rich 1\n", scenario, error)) << error;
  ASSERT_EQ(3u, scenario.controllers.size());
  for (uint32_t unit : {0u, 1u}) {
    const SimScenario rich = simRichScenario(SimRichProfile::Classic, unit);
    const SimControllerSpec& expected = rich.controllers.at(0);
    // The older profile sits between the two rich ones, so unit 0 is read at index 0 and unit 1 at
    // index 2.
    const SimControllerSpec& read = scenario.controllers.at(unit == 0 ? 0 : 2);
    EXPECT_EQ(expected.identity.serial[0], read.identity.serial[0]) << unit;
    EXPECT_EQ(expected.identity.serial[1], read.identity.serial[1]) << unit;
    EXPECT_EQ(expected.containers.containers.size(), read.containers.containers.size()) << unit;
    EXPECT_EQ(expected.drives.size(), read.drives.size()) << unit;
  }
  EXPECT_FALSE(SimScenario::parse("profile rich x\n", scenario, error));
}

// The profile fills the controller first and the later lines change it, so the result mixes values
// from the text with values the profile left.
TEST(SimScenarioContainers, SlicesPartitionsAndContainersAreReadFromText) {
  const std::string text =
      "profile full\n"
      "table-size 8\n"
      "slice 0 3872\n"
      "slice 1 3872 no-cookie\n"
      "partition 1 0 128 872 3 type 2 members 2 member 0 running\n"
      "partition 0 0 128 872 3 type 2 members 2 on-disk\n"
      "container 3 0x300 2 name Mirror\n"
      "container 3 0x901 1 offline 3\n"
      "cache-buffers 7 5\n";
  SimScenario scenario;
  std::string error;
  ASSERT_TRUE(SimScenario::parse(text, scenario, error)) << error;
  const SimContainerSetup& s = scenario.controllers.at(0).containers;
  EXPECT_EQ(8u, s.tableSize);
  // Slices 0 and 1 described anew; the profile's slice 2 as it was.
  ASSERT_EQ(3u, s.slices.size());
  EXPECT_EQ(3872u, s.slices[0].size);
  EXPECT_EQ(SimMbr::NoCookie, s.slices[1].mbr);
  EXPECT_EQ(2u, s.slices[2].slice);
  ASSERT_EQ(2u, s.table.size());
  EXPECT_EQ(3u, s.table[1].primaryContainer());
  EXPECT_EQ(1u, s.table[1].word(112));
  EXPECT_EQ(872u, s.table[1].quad(264));
  // Both partition lines give 872 and container 3, but just one ends in on-disk, so slice 0 holds
  // a single record.
  ASSERT_EQ(1u, s.slices[0].onDisk.size());
  // Both container lines carry number 3, yet they stay two entries in text order: the second is
  // not merged into the first.
  ASSERT_EQ(2u, s.containers.size());
  EXPECT_EQ("Mirror", s.containers[0].name);
  EXPECT_TRUE(s.containers[1].offline);
  EXPECT_EQ(3u, s.containers[1].offlineNumber);
  // Comparing the whole map also proves that no other buffer entry is present.
  EXPECT_EQ((std::map<uint32_t, uint32_t>{{7, 5}}), s.cacheBuffers);
  for (const char* bad : {"controller\npartition 99 0 1 1 1\n", "controller\npartition 1 4 1 1 1 on-disk\n",
                          "controller\nslice 0\n", "controller\ncache-buffers 7\n"}) {
    EXPECT_FALSE(SimScenario::parse(bad, scenario, error)) << bad;
  }
}

}  // namespace
}  // namespace transporttest
