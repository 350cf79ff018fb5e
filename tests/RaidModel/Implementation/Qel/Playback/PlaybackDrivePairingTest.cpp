// Drives on two channels with the same device IDs: a played configuration
// gives each saved drive's role to the live drive of its own channel and
// device ID, never to its namesake on the other channel.

#include <string>
#include <vector>

#include "sim/enclosures_sas/SimSasTopology.h"
#include "tests/RaidModel/Implementation/Qel/Playback/PlaybackFixture.h"

namespace qeltest {
namespace {

constexpr uint32_t kDrivesPerChannel = 3;
// Adapter option: the second channel runs as a plain SCSI bus.
constexpr uint32_t kSecondBusPlainScsi = 1u << 14;

class PlaybackDrivePairingTest : public PlaybackTest {
 protected:
  PlaybackDrivePairingTest() : PlaybackTest(twoChannels()) {}

  // The empty drives of the playback tests on the first channel, and as many
  // again (targets 0 to 2) on the second.
  static SimScenario twoChannels() {
    SimScenario scenario = emptyDrives(kDrivesPerChannel);
    SimControllerSpec& c = scenario.controllers.at(0);
    for (uint32_t t = 0; t < kDrivesPerChannel; ++t) {
      SimDrive d = c.drives.at(t);
      d.bus = 1;
      d.slice = kDrivesPerChannel + t;
      c.drives.push_back(d);
      SimSlice slice = c.containers.slices.at(t);
      slice.slice = d.slice;
      c.containers.slices.push_back(slice);
    }
    // Both channels are serial SCSI, every drive on a PHY of its own.
    c.identity.adapterOptions &= ~kSecondBusPlainScsi;
    simWireSasDrives(c, kSimFullControllerAddress, 0);
    return scenario;
  }

  static QelHardDrive* driveAt(QelAdapter* adapter, unsigned long channel, unsigned long device) {
    for (HardDrive* d : adapter->hardDriveList) {
      if (d->getAddr2().getChannelID() == channel && d->getAddr2().getDeviceID() == device) {
        return static_cast<QelHardDrive*>(d);
      }
    }
    return nullptr;
  }

  // A mirror on drives 0 and 1 of the first channel, with the drive at
  // channel:device as its dedicated spare.
  void mirrorWithDedicatedSpare(unsigned long channel, unsigned long device) {
    {
      QelLib lib;
      QelAdapter* adapter = liveController(lib);
      ASSERT_NE(nullptr, adapter);
      createOn(adapter, 1, {0, 1}, 0x8000, "mirror");
    }
    QelLib lib;
    QelAdapter* adapter = liveController(lib);
    ASSERT_NE(nullptr, adapter);
    QelHardDrive* spare = driveAt(adapter, channel, device);
    ASSERT_NE(nullptr, spare);
    ASSERT_EQ(0, spare->createAssignedHotSpare(adapter->getLogicalDrive(0)).getReturn()) << errorLog();
  }
};

TEST_F(PlaybackDrivePairingTest, ASpareOnTheSecondChannelIsGivenBackThereAndNotToTheArrayMemberOfItsDeviceID) {
  ASSERT_NO_FATAL_FAILURE(mirrorWithDedicatedSpare(1, 1));
  const std::string saved = savedConfig();
  ASSERT_EQ("1", attribute(saved, "HardDrive", "channelID", 4)) << saved;
  ASSERT_EQ("2", attribute(saved, "HardDrive", "spareType", 4)) << saved;

  useFreshControllers(twoChannels());
  EXPECT_EQ(0, play(saved, FORCE_NONE).getReturn()) << logText() << errorLog();
  EXPECT_EQ(std::string::npos, logText().find("Error")) << logText();
  // The same drives in the same roles, the mirror with the playback's margin.
  EXPECT_EQ(withoutSerials(withPlaybackMargin(saved)), withoutSerials(savedConfig())) << logText();

  QelLib lib;
  QelAdapter* adapter = liveController(lib);
  ASSERT_NE(nullptr, adapter);
  EXPECT_EQ(SPARE_TYPE_DEDICATED, driveAt(adapter, 1, 1)->getSpareType());
  EXPECT_EQ(SPARE_TYPE_NONE, driveAt(adapter, 0, 1)->getSpareType());
}

// A saved dedicated spare played, forced, onto a controller where the drive
// is a global spare: the role is not played, and the log says so with the
// drive and the reason.
TEST_F(PlaybackDrivePairingTest, ASavedSpareRoleNotPlayedIsLoggedWithTheDriveAndTheReason) {
  ASSERT_NO_FATAL_FAILURE(mirrorWithDedicatedSpare(0, 2));
  const std::string saved = savedConfig();

  useFreshControllers(twoChannels());
  {
    QelLib lib;
    QelAdapter* adapter = liveController(lib);
    ASSERT_NE(nullptr, adapter);
    ASSERT_EQ(0, driveAt(adapter, 0, 2)->createGlobalHotSpare().getReturn()) << errorLog();
  }
  play(saved, FORCE_ALL);
  EXPECT_NE(std::string::npos,
            logText().find("Physical Drive 2   Hot spare role not played: the drive is a global hot spare here.\n"))
      << logText();
  QelLib lib;
  QelAdapter* adapter = liveController(lib);
  ASSERT_NE(nullptr, adapter);
  EXPECT_EQ(EnumSpareType(1), driveAt(adapter, 0, 2)->getSpareType()) << "the live role stays";
}

// A spare saved with two dedications, dedicated to one of them when the
// configuration is played back: the live dedication stays and the one the
// drive does not hold is logged with the drive.
TEST_F(PlaybackDrivePairingTest, ASavedDedicationTheLiveSpareDoesNotHoldIsLogged) {
  {
    QelLib lib;
    QelAdapter* adapter = liveController(lib);
    ASSERT_NE(nullptr, adapter);
    createOn(adapter, 1, {0, 1}, 0x8000, "first");
    LogicalDriveSpec second(EnumRaidLevel(1), EnumStripeSize(0), "second");
    second.blockSize = 512;
    for (unsigned long device : {0ul, 1ul}) second.addChunk(1, device, 128, 0x8000, 0, EnumChunkType(0));
    ASSERT_EQ(0, adapter->createLogicalDrive(second, false).getReturn()) << errorLog();
  }
  {
    QelLib lib;
    QelAdapter* adapter = liveController(lib);
    ASSERT_NE(nullptr, adapter);
    for (unsigned long k : {0ul, 1ul}) {
      ASSERT_EQ(0, driveAt(adapter, 0, 2)->createAssignedHotSpare(adapter->getLogicalDrive(k)).getReturn())
          << errorLog();
    }
  }
  const std::string saved = savedConfig();
  {
    QelLib lib;
    QelAdapter* adapter = liveController(lib);
    ASSERT_NE(nullptr, adapter);
    ASSERT_EQ(0, driveAt(adapter, 0, 2)->deleteHotSpare().getReturn()) << errorLog();
    ASSERT_EQ(0, driveAt(adapter, 0, 2)->createAssignedHotSpare(adapter->getLogicalDrive(0)).getReturn())
        << errorLog();
  }
  play(saved, FORCE_ALL);
  EXPECT_EQ(1, countOf(logText(), "Physical Drive 2   Hot spare role not played: the drive is a dedicated hot spare of "
                                  "other logical drives here.\n"))
      << logText();
  QelLib lib;
  QelAdapter* adapter = liveController(lib);
  ASSERT_NE(nullptr, adapter);
  QelHardDrive* spare = driveAt(adapter, 0, 2);
  ASSERT_EQ(1u, spare->getAssignedLogicalDriveCount()) << "the live role stays";
  EXPECT_EQ(0u, spare->getAssignedLogicalDrive(0)->getAddr2().getLogicalDriveID());
}

}  // namespace
}  // namespace qeltest
