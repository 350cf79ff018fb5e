// A drive's write cache played off and on again, on both firmware forms (the
// cached device configuration, and the classic one asked drive by drive):
// each reading the library has of it agrees with what was played: the saved
// configuration (the tree's drive record), and the drive's own caching page,
// which a drive exposed to the host is read from.

#include <string>

#include "tests/RaidModel/Implementation/Qel/Playback/PlaybackFixture.h"

namespace qeltest {
namespace {

enum class WriteCacheFirmware { Cached, Classic };

constexpr uint32_t kDrives = 4;
constexpr int kPlayedDrive = 2;
// The saved write-cache modes: 0 caching writes, 1 not.
const char* const kOn = "0";
const char* const kOff = "1";

class PlaybackWriteCacheTest : public PlaybackTest, public ::testing::WithParamInterface<WriteCacheFirmware> {
 protected:
  PlaybackWriteCacheTest() : PlaybackTest(drivesAnsweringAsTargets(GetParam())) {}

  // Empty drives that answer SCSI commands themselves, in the form given.
  static SimScenario drivesAnsweringAsTargets(WriteCacheFirmware form) {
    SimScenario scenario = emptyDrives(kDrives);
    for (SimDrive& d : scenario.controllers.at(0).drives) d.model.enabled = true;
    return form == WriteCacheFirmware::Classic ? classicForm(scenario) : scenario;
  }

  // The write-cache mode the drive's caching page gives, as the library
  // reads it for a drive exposed to the host.
  static std::string cachingPageMode(uint32_t target) {
    QelLib lib;
    QelAdapter* adapter = liveController(lib);
    QelHardDrive* drive = adapter != nullptr ? liveDrive(adapter, target) : nullptr;
    if (drive == nullptr) return "no drive";
    EXPECT_EQ(0, drive->GetWriteCacheSetting().getReturn());
    return std::to_string(static_cast<int>(drive->getWriteCacheEnable()));
  }
};

TEST_P(PlaybackWriteCacheTest, APlayedWriteCacheModeIsWhatEveryReadingShows) {
  const std::string saved = savedConfig();
  for (int drive = 0; drive < static_cast<int>(kDrives); ++drive) {
    ASSERT_EQ(kOn, attribute(saved, "HardDrive", "writeCacheEnable", drive)) << drive;
    ASSERT_EQ("true", attribute(saved, "HardDrive", "writeCacheEnableSupported", drive)) << drive;
  }
  for (const char* mode : {kOff, kOn}) {
    SCOPED_TRACE(mode);
    const std::string played = withAttribute(saved, "HardDrive", "writeCacheEnable", mode, kPlayedDrive);
    ASSERT_EQ(0, play(played, FORCE_NONE).getReturn()) << logText() << errorLog();
    const std::string again = savedConfig();
    for (int drive = 0; drive < static_cast<int>(kDrives); ++drive) {
      const std::string expected = drive == kPlayedDrive ? mode : kOn;
      EXPECT_EQ(expected, attribute(again, "HardDrive", "writeCacheEnable", drive)) << drive;
      EXPECT_EQ(expected, cachingPageMode(static_cast<uint32_t>(drive))) << drive;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothFirmwareForms, PlaybackWriteCacheTest,
                         ::testing::Values(WriteCacheFirmware::Cached, WriteCacheFirmware::Classic),
                         [](const ::testing::TestParamInfo<WriteCacheFirmware>& info) {
                           return info.param == WriteCacheFirmware::Cached ? "Cached" : "Classic";
                         });

}  // namespace
}  // namespace qeltest
