// A configuration made on one controller through the library, saved, and
// played onto a fresh controller with the same drives: the fresh
// controller's saved configuration then equals the played one.

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "tests/RaidModel/Implementation/Qel/Playback/PlaybackFixture.h"
#include "tests/support/TextPattern.h"

namespace qeltest {
namespace {

// The saved text with every device ID d replaced by target[d] and the
// drives listed in the order of their new IDs, as the controller lists them.
std::string withDrivesMoved(const std::string& text, const std::vector<uint32_t>& target) {
  std::string renamed;
  size_t last = 0;
  for (const testsupport::PatternMatch& at : testsupport::allMatches(text, " deviceID=\"([0-9]+)\"")) {
    renamed.append(text, last, at.position - last);
    renamed += " deviceID=\"" + std::to_string(target.at(std::stoul(at.groups[1]))) + "\"";
    last = at.position + at.length;
  }
  renamed.append(text, last, std::string::npos);

  // Each drive's element with its children, by its new ID, where the first
  // drive's element stood.
  std::istringstream in(renamed);
  std::string before, after;
  std::map<unsigned long, std::string> drives;
  std::string line, drive;
  unsigned long id = 0;
  bool inDrive = false;
  while (std::getline(in, line)) {
    line += "\n";
    const bool opens = line.find("<HardDrive ") != std::string::npos;
    if (opens) {
      inDrive = true;
      drive.clear();
      id = std::stoul(PlaybackTest::attribute(line, "HardDrive", "deviceID"));
    }
    if (!inDrive) {
      (drives.empty() ? before : after) += line;
      continue;
    }
    drive += line;
    if (line.find("</HardDrive>") != std::string::npos || (opens && line.find("/>\n") != std::string::npos)) {
      drives[id] = drive;
      inDrive = false;
    }
  }
  for (const auto& d : drives) before += d.second;
  return before + after;
}

class PlaybackRoundTripTest : public PlaybackTest {
 protected:
  explicit PlaybackRoundTripTest(const std::vector<uint32_t>& slotTargets = {}) : PlaybackTest(9, true, slotTargets) {}

  // On the first controller: a RAID 5 over drives 0-2, a RAID 1 over drives
  // 3 and 4 with power management, a global spare (drive 6), a spare
  // dedicated to the RAID 1 (drive 7), a JBOD (drive 8) and a non-default
  // controller setting.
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
    EXPECT_EQ(0, liveDrive(adapter, 8)->createJBOD().getReturn()) << errorLog();
    return savedConfig();
  }

  // The saved text as played: with the RAID 1's power management, which the
  // tree does not read back from the controller, and drive 5's write cache
  // in the other mode than the one saved, so that the playback changes it.
  static std::string playedText(const std::string& saved) {
    std::string played = withAttribute(saved, "LogicalDrive", "pmEnabled", "true", 1);
    played = withAttribute(played, "LogicalDrive", "pmStandbyTimer", "600", 1);
    played = withAttribute(played, "LogicalDrive", "pmOffTimer", "1200", 1);
    played = withAttribute(played, "LogicalDrive", "pmVerifyTimer", "24", 1);
    const std::string cacheMode = attribute(saved, "HardDrive", "writeCacheEnable", 5);
    return withAttribute(played, "HardDrive", "writeCacheEnable", cacheMode == "0" ? "1" : "0", 5);
  }

  // The RAID 1's power management as the controller keeps it.
  void expectMirrorPowerManagement() {
    controller().locked([&] {
      for (const SimContainer& c : controller().controller(0).spec().containers.containers) {
        if (!c.present || c.number != 1) continue;
        EXPECT_TRUE(c.pmEnabled);
        EXPECT_EQ(600u, c.pmStandby);
      }
    });
  }
};

TEST_F(PlaybackRoundTripTest, APlayedConfigurationIsSavedAgainAsItWasPlayed) {
  const std::string saved = savedConfiguration();
  // Only the drive made a JBOD reads as one.
  for (int drive = 0; drive < 9; ++drive) {
    EXPECT_EQ(drive == 8 ? "true" : "false", attribute(saved, "HardDrive", "jbod", drive)) << drive;
  }
  useFreshController(9);
  const std::string played = playedText(saved);
  EXPECT_EQ(0, play(played, FORCE_NONE).getReturn()) << logText() << errorLog();
  EXPECT_EQ(withoutSerials(withPlaybackMargin(played)), withoutSerials(savedConfig())) << logText();
  const std::string log = maskedLogText();
  EXPECT_EQ(goldenText(PLAYBACK_GOLDEN_DIR "/roundtrip.log", log), log);
  expectMirrorPowerManagement();
}

// Per slot the target of the drive in it, target `first` in slot 0:
// drivesFromSlot(0) puts drive t in slot t; drivesFromSlot(5) puts every
// drive four slots further on (the RAID 1's slots 3 and 4 then hold targets 8
// and 0).
std::vector<uint32_t> drivesFromSlot(uint32_t first) {
  std::vector<uint32_t> targets;
  for (uint32_t slot = 0; slot < 9; ++slot) targets.push_back((slot + first) % 9);
  return targets;
}

class PlaybackSlotRoundTripTest : public PlaybackRoundTripTest {
 protected:
  PlaybackSlotRoundTripTest() : PlaybackRoundTripTest(drivesFromSlot(0)) {}
};

TEST_F(PlaybackSlotRoundTripTest, APlayedConfigurationFollowsItsSlotsToTheDrivesNowInThem) {
  const std::string saved = savedConfiguration();
  for (int drive = 0; drive < 9; ++drive) {
    EXPECT_EQ("0", attribute(saved, "HardDrive", "enclosureID", drive)) << drive;
    EXPECT_EQ(std::to_string(drive), attribute(saved, "HardDrive", "slotID", drive)) << drive;
  }
  const std::vector<uint32_t> moved = drivesFromSlot(5);
  useFreshController(9, moved);
  const std::string played = playedText(saved);
  EXPECT_EQ(0, play(played, FORCE_NONE, true).getReturn()) << logText() << errorLog();
  // Saved drive t was in slot t: what was played of it now belongs to the
  // drive in slot t.
  EXPECT_EQ(withoutSerials(withPlaybackMargin(withDrivesMoved(played, moved))), withoutSerials(savedConfig()))
      << logText();
  const std::string log = maskedLogText();
  EXPECT_EQ(goldenText(PLAYBACK_GOLDEN_DIR "/roundtrip-slots.log", log), log);
  expectMirrorPowerManagement();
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
  useFreshController(9);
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
  ASSERT_EQ(at + 4, lines.end()) << logText();
  EXPECT_EQ("Playback stopped; controllers already changed: 0.", *(at + 3));
  EXPECT_EQ(-1, ret.getReturn()) << logText();
  EXPECT_NE(std::string::npos, errorLog().find("RAID level not supported by adapter: FeatRaidVolume"));
}

// The machine the array tests and the demo's lab use, as it comes: its full
// controller's drives sit on a serial SCSI channel, so the saved
// configuration names that channel's kind and a playback finds the drives.
// Its older controller has no copy back: a saved "off" leaves it alone, a
// saved "on" is refused by it.
class ArrayMachineRoundTripTest : public PlaybackTest {
 protected:
  ArrayMachineRoundTripTest() : PlaybackTest(SimScenario::arrayDrives()) {}

  // Both controllers' configuration, with a RAID 5 on the full one.
  std::string savedWithRaidFive() {
    {
      QelLib lib;
      createOn(liveController(lib), 5, {0, 1, 2});
    }
    return savedConfig();
  }
};

TEST_F(ArrayMachineRoundTripTest, BothControllersSavedOnTheArrayMachinePlayBackOntoAFreshOne) {
  const std::string saved = savedWithRaidFive();
  EXPECT_EQ(2u, countOf(saved, "<Controller ")) << saved;
  EXPECT_EQ(std::string::npos, saved.find("typeName=\"Channel\"")) << saved;
  EXPECT_EQ("QelSASChannel", attribute(saved, "Channel", "typeName")) << saved;
  EXPECT_EQ("false", attribute(saved, "Controller", "copyBackEnabled", 1)) << saved;
  useFreshControllers(SimScenario::arrayDrives());
  EXPECT_EQ(0, play(saved, FORCE_NONE).getReturn()) << logText() << errorLog();
  EXPECT_EQ(std::string::npos, logText().find("No Physical drive found")) << logText();
  EXPECT_EQ(std::string::npos, logText().find("Controller 1   copy back")) << logText();
  EXPECT_EQ(withoutSerials(withPlaybackMargin(saved)), withoutSerials(savedConfig())) << logText();
}

TEST_F(ArrayMachineRoundTripTest, CopyBackAskedOfTheOlderControllerStopsAnUnforcedPlayback) {
  const std::string asked = withAttribute(savedWithRaidFive(), "Controller", "copyBackEnabled", "true", 1);
  useFreshControllers(SimScenario::arrayDrives());
  EXPECT_EQ(-1, play(asked, FORCE_NONE).getReturn()) << logText();
  const std::vector<std::string> lines = logLines();
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "Controller 0   copy back has been applied successfully. "))
      << logText();
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "Controller 1   copy back apply action failed. "))
      << logText();
  EXPECT_NE(std::string::npos, errorLog().find("!getFeature(FeatCopyBack)")) << errorLog();
}

}  // namespace
}  // namespace qeltest
