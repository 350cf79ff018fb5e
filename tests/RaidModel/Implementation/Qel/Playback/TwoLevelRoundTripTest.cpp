// Logical drives of one and two levels (RAID 1, 5, 10 and 50) created
// through the library on two controllers that offer RAID 50, in both
// firmware forms (the cached device configuration, and the classic one asked
// container by container): the live tree reads each back at its level over
// its real drives, each with its chunk, the saved text plays back onto two
// fresh controllers, and those then save the same text. Each controller
// object hands its handle on to the object that replaces it, so one object
// holds each handle.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/RaidModel/Implementation/Qel/Playback/PlaybackFixture.h"

namespace qeltest {
namespace {

constexpr uint32_t kTwoLevelDrives = 12;

enum class FirmwareForm { Cached, Classic };

struct BuiltDrive {
  EnumRaidLevel level;
  std::vector<uint32_t> targets;
  uint32_t legs;
};

class TwoLevelRoundTripTest : public PlaybackTest, public ::testing::WithParamInterface<FirmwareForm> {
 protected:
  TwoLevelRoundTripTest() : PlaybackTest(raid50Controllers(GetParam())) {}

  // Two controllers with empty drives that offer RAID 50, in the form given.
  static SimScenario raid50Controllers(FirmwareForm form) {
    SimScenario scenario = twoControllers(kTwoLevelDrives);
    for (SimControllerSpec& c : scenario.controllers) c.identity.adapterOptions |= kSimAdapterOptionRaid50;
    return form == FirmwareForm::Classic ? classicForm(scenario) : scenario;
  }

  const std::vector<std::vector<BuiltDrive>> layout_ = {
      {{RAID1, {0, 1}, 1}, {RAID5, {2, 3, 4}, 1}, {RAID10, {5, 6, 7, 8}, 2}},
      {{RAID10, {0, 1, 2, 3}, 2}, {RAID1, {4, 5}, 1}, {RAID50, {6, 7, 8, 9, 10, 11}, 2}},
  };

  // Each controller's logical drives as the live tree reads them: level,
  // member drive targets, one chunk of the drive on each of them, and the
  // legs of a two-level drive.
  void expectReadAsBuilt(QelLib& lib) {
    ASSERT_EQ(2u, lib.getNumAdapters());
    for (size_t c = 0; c < layout_.size(); ++c) {
      SCOPED_TRACE("controller " + std::to_string(c));
      Adapter* adapter = lib.getAdapter(c);
      ASSERT_EQ(layout_[c].size(), adapter->logicalDriveList.size());
      for (size_t i = 0; i < layout_[c].size(); ++i) {
        LogicalDrive* drive = adapter->getLogicalDrive(i);
        ASSERT_NE(nullptr, drive);
        EXPECT_EQ(layout_[c][i].level, drive->getRaidLevel());
        std::vector<uint32_t> targets;
        for (HardDrive* member : drive->getHardDriveVector()) {
          targets.push_back(static_cast<uint32_t>(member->getAddr2().getDeviceID()));
        }
        std::sort(targets.begin(), targets.end());
        EXPECT_EQ(layout_[c][i].targets, targets) << "its real drives, no placeholders";
        std::vector<RaidObject*> chunks;
        drive->getChildren(chunks, "Chunk", false, true);
        EXPECT_EQ(layout_[c][i].targets.size(), chunks.size()) << "a chunk on each drive";
        std::vector<QelLogicalDriveInfo*> legs;
        drive->getSecondLevelVectorInfo(legs);
        EXPECT_EQ(layout_[c][i].legs > 1 ? layout_[c][i].legs : 0, legs.size()) << "the legs of a two-level drive";
      }
    }
  }
};

TEST_P(TwoLevelRoundTripTest, DrivesReadBackAsBuiltAndPlayBackOntoFreshControllers) {
  {
    QelLib lib;
    ASSERT_EQ(0, lib.getSystemConfig().getReturn());
    for (size_t c = 0; c < layout_.size(); ++c) {
      auto* adapter = static_cast<QelAdapter*>(lib.getAdapter(c));
      for (const BuiltDrive& made : layout_[c]) createOn(adapter, made.level, made.targets, 0x8000, "", made.legs);
    }
  }
  {
    QelLib lib;
    ASSERT_EQ(0, lib.getSystemConfig().getReturn());
    expectReadAsBuilt(lib);
  }
  const std::string saved = savedConfig();
  EXPECT_EQ(std::string::npos, saved.find("*MISSING*")) << saved;
  EXPECT_EQ("9", attribute(saved, "LogicalDrive", "raidLevel", 2));
  EXPECT_EQ("11", attribute(saved, "LogicalDrive", "raidLevel", 5));

  useFreshControllers(raid50Controllers(GetParam()));
  QelLib player;
  EXPECT_EQ(0, play(saved, FORCE_NONE, false, &player).getReturn()) << logText() << errorLog();
  // The playback rebuilt the live tree after each drive: one object of each
  // controller holds the handle.
  std::map<unsigned long, std::vector<void*>> holders;
  for (unsigned long i = 0; i < player.getNumAdapters(); ++i) {
    auto* adapter = static_cast<QelAdapter*>(player.getAdapter(i));
    if (adapter->getHandle() != nullptr) holders[adapter->getAddr2().getAdapterID()].push_back(adapter->getHandle());
  }
  EXPECT_EQ(2u, holders.size());
  for (const auto& held : holders) EXPECT_EQ(1u, held.second.size()) << "controller " << held.first;

  QelLib reader;
  ASSERT_EQ(0, reader.getSystemConfig().getReturn());
  expectReadAsBuilt(reader);
  EXPECT_EQ(withoutSerials(withPlaybackMargin(saved)), withoutSerials(savedConfig())) << logText();
}

INSTANTIATE_TEST_SUITE_P(BothFirmwareForms, TwoLevelRoundTripTest,
                         ::testing::Values(FirmwareForm::Cached, FirmwareForm::Classic),
                         [](const ::testing::TestParamInfo<FirmwareForm>& info) {
                           return info.param == FirmwareForm::Cached ? "Cached" : "Classic";
                         });

}  // namespace
}  // namespace qeltest
