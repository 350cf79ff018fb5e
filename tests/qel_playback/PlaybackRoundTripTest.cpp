// A configuration made on one controller through the library, saved, and
// played onto a fresh controller with the same drives: the fresh
// controller's saved configuration then equals the played one.

#include <algorithm>
#include <regex>
#include <string>

#include "PlaybackFixture.h"

namespace qeltest {
namespace {

// The text with the values of the controller's serial attributes masked.
std::string withoutSerials(const std::string& text) {
  static const std::regex serial(
      "(serialNum0|serialNum1|serialNumber|longSerialNum|rezLongSerialNum)=\"[^\"]*\"");
  return std::regex_replace(text, serial, "$1=\"*\"");
}

// The saved text with every logical drive's size grown by the 10 MB that a
// playback requests beyond it: the simulated controller keeps none of a
// logical drive's chunks for itself, so the margin shows in the new drives.
std::string withPlaybackMargin(std::string text) {
  for (int n = 0;; ++n) {
    const std::string size = PlaybackTest::attribute(text, "LogicalDrive", "size", n);
    if (size.empty()) return text;
    text = PlaybackTest::withAttribute(text, "LogicalDrive", "size", std::to_string(std::stoul(size) + 10), n);
  }
}

class PlaybackRoundTripTest : public PlaybackTest {
 protected:
  PlaybackRoundTripTest() : PlaybackTest(8) {}

  // On the first controller: a RAID 5 over drives 0-2, a RAID 1 over drives
  // 3 and 4 with power management, a global spare (drive 6) and a spare
  // dedicated to the RAID 1 (drive 7) and a non-default controller setting.
  std::string savedConfiguration() {
    {
      QelLib lib;
      QelAdapter* adapter = liveController(lib);
      createOn(adapter, 5, {0, 1, 2});
      createOn(adapter, 1, {3, 4});
      EXPECT_EQ(0, adapter->setDataScrubActive(true).getReturn()) << errorLog();
    }
    QelLib lib;
    QelAdapter* adapter = liveController(lib);
    LogicalDrive* mirror = adapter->getLogicalDrive(1);
    EXPECT_NE(nullptr, mirror);
    if (mirror == nullptr) return "";
    EXPECT_EQ(0, mirror->setPMEnabled(true).getReturn()) << errorLog();
    EXPECT_EQ(0, mirror->setPMTimers(600, 1200, 24).getReturn()) << errorLog();
    EXPECT_EQ(0, liveDrive(adapter, 6)->createGlobalHotSpare().getReturn()) << errorLog();
    EXPECT_EQ(0, liveDrive(adapter, 7)->createAssignedHotSpare(mirror).getReturn()) << errorLog();
    return savedConfig();
  }
};

TEST_F(PlaybackRoundTripTest, APlayedConfigurationIsSavedAgainAsItWasPlayed) {
  const std::string saved = savedConfiguration();
  // The tree does not read a logical drive's power management back from the
  // controller; the played text carries what was set.
  std::string played = withAttribute(saved, "LogicalDrive", "pmEnabled", "true", 1);
  played = withAttribute(played, "LogicalDrive", "pmStandbyTimer", "600", 1);
  played = withAttribute(played, "LogicalDrive", "pmOffTimer", "1200", 1);
  played = withAttribute(played, "LogicalDrive", "pmVerifyTimer", "24", 1);
  // Drive 5's write cache as the other mode (0, on) than the controller's.
  const std::string cacheMode = attribute(saved, "HardDrive", "writeCacheEnable", 5);
  played = withAttribute(played, "HardDrive", "writeCacheEnable", cacheMode == "0" ? "1" : "0", 5);
  useFreshController(8);
  EXPECT_EQ(0, play(played, FORCE_NONE).getReturn()) << logText() << errorLog();
  EXPECT_EQ(withoutSerials(withPlaybackMargin(saved)), withoutSerials(savedConfig())) << logText();
  const std::vector<std::string> expected = {
      "Controller 0   copy back has been applied successfully. ",
      "Controller 0   Data Scrubbing state has been applied successfully.",
      "Controller 0   Data Scrubbing rate has been applied successfully. ",
      "Controller 0   Controller Functional Mode is same as in the input XML.",
      "Controller 0   Automatic failover Value is same as in the input XML.",
      "Controller 0   Logical Drive 0   Logical drive has been applied successfully. ",
      "Controller 0   Logical Drive 1   Logical drive has been applied successfully. ",
      "Controller 0   Logical Drive 1   Logical drive setPMEnabled() has been applied successfully. ",
      "Controller 0   Logical Drive 1   Logical drive power management timers has been applied successfully. ",
      "Controller 0   Physical Drive 5   Physical drive write cache has been enabled successfully. ",
      "Controller 0   Physical Drive 6   Global hotspare has been created successfully. ",
      "Controller 0   Physical Drive 7   Dedicated hot spare has been created successfully.",
  };
  EXPECT_EQ(expected, logLines());
  controller().locked([&] {
    for (const SimContainer& c : controller().controller(0).spec().containers.containers) {
      if (!c.present || c.number != 1) continue;
      EXPECT_TRUE(c.pmEnabled);
      EXPECT_EQ(600u, c.pmStandby);
    }
  });
}

// Two RAID 1s saved, then put under a RAID volume in the text: the
// volume's second-level drives are created first, each with its own line,
// then the volume over them is asked for. This controller announces no RAID
// volumes, so it is refused, which ends an unforced playback.
TEST_F(PlaybackRoundTripTest, ARaidVolumeIsAskedForAfterItsSecondLevelDrives) {
  {
    QelLib lib;
    QelAdapter* adapter = liveController(lib);
    createOn(adapter, 1, {0, 1}, 0x8000, "left");
    createOn(adapter, 1, {2, 3}, 0x8000, "right");
  }
  std::string text = savedConfig();
  const size_t first = text.find("        <LogicalDrive ");
  const size_t last = text.rfind("</LogicalDrive>") + std::string("</LogicalDrive>\n").size();
  ASSERT_NE(std::string::npos, first);
  text.insert(last, "</LogicalDrive>\n");
  text.insert(first,
              "<LogicalDrive typeName=\"QelBasicLogicalDrive\" storlibType=\"9\" controllerID=\"0\" "
              "logicalDriveID=\"2\" raidLevel=\"14\" size=\"32\" sizeUnit=\"MB\" stripeSize=\"1\" name=\"volume\">\n");
  useFreshController(8);
  const Ret ret = play(text, FORCE_NONE);
  const std::vector<std::string> lines = logLines();
  auto at = std::find(lines.begin(), lines.end(),
                      "Controller 0   RAID Volume 2  Second level logical drive 0   Logical drive has been applied "
                      "successfully. ");
  ASSERT_NE(lines.end(), at) << logText() << text;
  ASSERT_LT(2, lines.end() - at) << logText();
  EXPECT_EQ("Controller 0   RAID Volume 2  Second level logical drive 1   Logical drive has been applied successfully. ",
            *(at + 1));
  EXPECT_EQ("Controller 0   RaidVolume 2   Error in Raid Volume creation. ", *(at + 2)) << errorLog();
  EXPECT_EQ(at + 3, lines.end()) << logText();
  EXPECT_EQ(-1, ret.getReturn()) << logText();
  EXPECT_NE(std::string::npos, errorLog().find("RAID level not supported by adapter: FeatRaidVolume"));
}

}  // namespace
}  // namespace qeltest
