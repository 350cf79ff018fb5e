// Logical drives of one and two levels (RAID 1, 5 and 10) created through
// the library on two controllers: the live tree reads each back at its level
// over its real drives, the saved text plays back onto two fresh controllers,
// and those then save the same text. Each controller object hands its handle
// on to the object that replaces it, so one object holds each handle.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/RaidModel/Implementation/Qel/Playback/PlaybackFixture.h"

namespace qeltest {
namespace {

constexpr uint32_t kTwoLevelDrives = 9;

struct BuiltDrive {
  EnumRaidLevel level;
  std::vector<uint32_t> targets;
};

class TwoLevelRoundTripTest : public PlaybackTest {
 protected:
  TwoLevelRoundTripTest() : PlaybackTest(twoControllers(kTwoLevelDrives)) {}

  const std::vector<std::vector<BuiltDrive>> layout_ = {
      {{RAID1, {0, 1}}, {RAID5, {2, 3, 4}}, {RAID10, {5, 6, 7, 8}}},
      {{RAID10, {0, 1, 2, 3}}, {RAID1, {4, 5}}},
  };

  // Each controller's logical drives as the live tree reads them: level and
  // member drive targets.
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
      }
    }
  }
};

TEST_F(TwoLevelRoundTripTest, TwoLevelDrivesReadBackAsBuiltAndPlayBackOntoFreshControllers) {
  {
    QelLib lib;
    ASSERT_EQ(0, lib.getSystemConfig().getReturn());
    for (size_t c = 0; c < layout_.size(); ++c) {
      auto* adapter = static_cast<QelAdapter*>(lib.getAdapter(c));
      for (const BuiltDrive& made : layout_[c]) createOn(adapter, made.level, made.targets);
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

  useFreshControllers(twoControllers(kTwoLevelDrives));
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

}  // namespace
}  // namespace qeltest
