// The controller object's functional-mode rules over the drives below it,
// the error-tunable parameter sets with their failure detail, the fairness
// parameters that keep the controller's current values, and the
// automatic-failover option as the open, the refresh and the setting see it.

#include <cstring>
#include <functional>

#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapterRecords.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "rezapi/vocabulary/ByteRecord.h"

namespace qeltest {
namespace {


// Checks the mode rules, tunable parameter sets, fairness values and failover option of a
// controller object opened on controller 0. The constructor changes the simulated identity and
// option words before make(0), because the object takes its features from the controller when it
// opens, and then resets the mode fields. Mode tests build a small tree through the two add
// helpers and ask for a mode. The other tests write to the simulated settings or to the object's
// own fields and compare both sides. channel_ points into the current tree, so it must be cleared
// whenever that tree is deleted.
class QelModesTest : public QelTest {
 public:
  QelModesTest() {
    // The controller changes its properties and offers HBA mode (bit 16 of
    // the second supported-options word, supplement word 144).
    sim_.controller(0).spec().identity.supplementFeatures |= kDynamicProperties;
    sim_.controller(0).spec().firmware.supplementWords[144] |= 1u << 16;
    adapter_ = make(0);
    adapter_->setFeature(featHBAMode, 1);
    adapter_->supportedFunctionalModes = 0;
    adapter_->functionalMode = 0;
  }

  ~QelModesTest() override { adapter_->deleteAllChildren(); }

  void addLogicalDrive(unsigned long id, int raidLevel, bool vandrell) {
    auto* drive = new LogicalDrive(adapter_.get(), id);
    drive->raidLevel = EnumRaidLevel(raidLevel);
    drive->isVandrell = vandrell;
    adapter_->addChild(drive);
  }
  void addHardDrive(unsigned long id, int state) {
    // The channel is made with the first hard drive, so a tree with logical drives only has none.
    // Later drives join the same channel.
    if (channel_ == nullptr) {
      channel_ = new Channel(adapter_.get(), 0, CHANNEL_TYPE_SCSI, SPEED_UNSET);
      adapter_->addChild(channel_);
    }
    channel_->addChild(new HardDrive(adapter_.get(), channel_, id, 1000, EnumPhysicalDeviceState(state), "V", "M",
                                     "S", "F", false, EnumHardDriveCacheMode(0), false, false, false, "", false));
  }
  // Counts the logged mode-setting commands, which lets a test tell a refusal made by the object
  // from one made by the controller.
  size_t functionalModeRequests() {
    size_t n = 0;
    for (const SimFibRecord& r : sim_.fibLog()) n += r.command == 500 ? 1 : 0;
    return n;
  }

  std::unique_ptr<QelAdapter> adapter_;
  Channel* channel_ = nullptr;
};

// Several rows break more than one rule to show which is answered first. A global spare gives -22
// even where a RAID 5 drive alone gives -21 or a drive in state 0 gives -18. An SSD-cache drive
// ahead of a RAID 5 drive gives -20.
TEST_F(QelModesTest, FunctionalModeRulesFollowTheDrivesBelowTheController) {
  struct Row {
    const char* what;
    std::function<void(QelModesTest&)> build;
    int mode;
    int code;
  };
  const std::vector<Row> rows = {
      {"HBA mode with a logical drive", [](QelModesTest& t) { t.addLogicalDrive(0, 15, false); }, 2, -18},
      {"HBA mode with a drive in state 0", [](QelModesTest& t) { t.addHardDrive(1, 0); }, 2, -18},
      {"HBA mode with drives in other states", [](QelModesTest& t) { t.addHardDrive(1, 3); }, 2, 0},
      {"simple volumes only, a RAID 5 drive", [](QelModesTest& t) { t.addLogicalDrive(0, 5, false); }, 4, -21},
      {"simple volumes only, an SSD-cache drive first",
       [](QelModesTest& t) {
         t.addLogicalDrive(0, 15, true);
         t.addLogicalDrive(1, 5, false);
       },
       4, -20},
      {"simple volumes only, simple volumes", [](QelModesTest& t) { t.addLogicalDrive(0, 15, false); }, 1, 0},
      {"spares before any drive",
       [](QelModesTest& t) {
         t.adapter_->globalSpareCount = 1;
         t.addLogicalDrive(0, 5, false);
       },
       4, -22},
      {"spares and HBA mode",
       [](QelModesTest& t) {
         t.adapter_->globalSpareCount = 1;
         t.addHardDrive(1, 0);
       },
       2, -22},
      {"spares do not matter for mode 3", [](QelModesTest& t) { t.adapter_->globalSpareCount = 1; }, 3, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row starts from an empty tree and a new controller object; the children are deleted
    // before the object they refer to is replaced.
    adapter_->deleteAllChildren();
    adapter_ = make(0);
    adapter_->setFeature(featHBAMode, 1);
    adapter_->supportedFunctionalModes = 0;
    adapter_->functionalMode = 0;
    // The channel went with the children. Left as it was, the pointer would make addHardDrive()
    // use a deleted object.
    channel_ = nullptr;
    row.build(*this);
    const std::string logBefore = errorLog();
    // Opening the object and building the tree come first, so the count below holds the requests
    // of setFunctionalMode() only.
    sim_.clearFibLog();
    const Ret ret = adapter_->setFunctionalMode(EnumFunctionalMode(row.mode));
    EXPECT_EQ(ret.getReturn(), row.code);
    if (row.code != 0) {
      EXPECT_EQ(errorLog(), logBefore);  // refused without a log line
      EXPECT_EQ(functionalModeRequests(), 0u);
    } else {
      EXPECT_GT(functionalModeRequests(), 0u);
    }
  }
}

// The bits are not placed at the mode's own number: 0x4 and 0x10 together give modes 0 and 4, and
// 0x1 alone gives mode 3. Modes 1 and 5 stay unsupported with the first word.
TEST_F(QelModesTest, ModeSupportFollowsTheControllersModeWord) {
  adapter_->supportedFunctionalModes = 0x4 | 0x10;  // modes 0 and 4
  EXPECT_TRUE(adapter_->isFunctionalModeSupported(EnumFunctionalMode(0)));
  EXPECT_FALSE(adapter_->isFunctionalModeSupported(EnumFunctionalMode(1)));
  EXPECT_TRUE(adapter_->isFunctionalModeSupported(EnumFunctionalMode(4)));
  EXPECT_FALSE(adapter_->isFunctionalModeSupported(EnumFunctionalMode(5)));
  adapter_->supportedFunctionalModes = 0x1;
  EXPECT_TRUE(adapter_->isFunctionalModeSupported(EnumFunctionalMode(3)));
}

TEST_F(QelModesTest, ErrorTunableSetsRoundTripAndFailuresCarryTheDetailWords) {
  adapter_->setFeature(featErrorTunable, 1);
  ERROR_TUNABLE_PARAM_STRUCT set{};
  set.first = 0x11223344;
  set.second = 77;
  // Falling values from 255 down make a shifted or shortened copy visible in the comparison of the
  // whole array.
  for (size_t i = 0; i < sizeof set.values; ++i) set.values[i] = static_cast<uint8_t>(255 - i);
  ASSERT_EQ(adapter_->setErrorTunableParam(&set).getReturn(), 0);

  ERROR_TUNABLE_PARAM_STRUCT got{};
  ASSERT_EQ(adapter_->getErrorTunableParam(EnumErrorTunableProfile(4), &got).getReturn(), 0);  // the own set
  EXPECT_EQ(got.first, set.first);
  EXPECT_EQ(got.second, set.second);
  EXPECT_EQ(memcmp(got.values, set.values, sizeof set.values), 0);

  // Profile 5 cannot be read. The failure has its own code -23 and all three detail words at 0,
  // unlike the controller's failure below, which brings words of its own.
  Ret ret = adapter_->getErrorTunableParam(EnumErrorTunableProfile(5), &got);
  EXPECT_EQ(ret.getReturn(), -23);
  EXPECT_EQ(ret.getAPIReturn(), 691);
  EXPECT_EQ(ret.getErrorTunableCode1(), 0u);
  EXPECT_EQ(ret.getErrorTunableCode2(), 0u);
  EXPECT_EQ(ret.getErrorTunableCode3(), 0u);

  SimSettings& s = sim_.controller(0).spec().firmware.settings;
  // From here the simulated controller answers with a failure and three detail words. The returned
  // object must carry 5, 6 and 7 in that order, and the log line must show the same numbers.
  s.tunableReplyStatus = 10015;
  s.tunableReplyDetail = {5, 6, 7};
  ret = adapter_->setErrorTunableProfile(EnumErrorTunableProfile(2));
  EXPECT_EQ(ret.getReturn(), -23);
  EXPECT_EQ(ret.getAPIReturn(), 693);
  EXPECT_EQ(ret.getErrorTunableCode1(), 5u);
  EXPECT_EQ(ret.getErrorTunableCode2(), 6u);
  EXPECT_EQ(ret.getErrorTunableCode3(), 7u);
  EXPECT_NE(errorLog().find("*** Error Tunable Command Failed: RezSetErrorTunableProfile() failed data1: 5 data2: 6 "
                            "data3: 7 rezStatus: 693 ***"),
            std::string::npos);

  adapter_->setErrorTunableProfileID(EnumErrorTunableProfile(3));
  EXPECT_EQ(static_cast<int>(adapter_->activeErrorTunableProfile), 3);
}

// 0xFF in a field means that the caller leaves it open. With current values 1, 2, 3, 4 and a
// request of open, 10, open, 20, the result is 1, 10, 3, 20.
TEST_F(QelModesTest, FairnessParametersKeepTheCurrentValuesTheCallerLeavesOpen) {
  adapter_->setFeature(featFairnessParamSupport, 1);
  adapter_->fairnessMode = 2;
  const uint8_t current[4] = {1, 2, 3, 4};
  // Written straight into the object, so the values kept for the open fields come from its own
  // copy.
  memcpy(adapter_->fairnessParameters, current, 4);
  FairnessParamDetails p{0xFF, 10, 0xFF, 20};
  ASSERT_EQ(adapter_->setFairnessParameters(p).getReturn(), 0);
  // The caller's structure is completed in place, so afterwards it shows the values in force and
  // no 0xFF.
  EXPECT_EQ(p.readIo256KTo512K, 1);
  EXPECT_EQ(p.writeIo256KTo512K, 10);
  EXPECT_EQ(p.readIoAbove512K, 3);
  EXPECT_EQ(p.writeIoAbove512K, 20);
  const auto& block = sim_.controller(0).spec().firmware.settings.properties;
  // The controller receives the four values as 16-bit words at offsets 212 to 218, although the
  // caller gives them as bytes.
  EXPECT_EQ(recordU16(block.data(), 212), 1u);
  EXPECT_EQ(recordU16(block.data(), 214), 10u);
  EXPECT_EQ(recordU16(block.data(), 216), 3u);
  EXPECT_EQ(recordU16(block.data(), 218), 20u);
}

TEST_F(QelModesTest, AutomaticFailoverIsBitTwoOfTheControllersOptionWord) {
  EXPECT_TRUE(adapter_->automaticFailOver);
  ASSERT_EQ(adapter_->setAutoFailoverEnabled(false).getReturn(), 0);
  EXPECT_EQ(sim_.controller(0).spec().containers.autoFailover, 0u);
  // A newly opened object reads the option from the controller, so it sees the change made through
  // the first one.
  EXPECT_FALSE(make(0)->automaticFailOver);

  // Changed on the controller without the object's knowledge; 4 is bit two alone. Only the refresh
  // that follows brings the option back to true in the object.
  sim_.controller(0).spec().containers.autoFailover = 4;
  ASSERT_EQ(adapter_->updateAdapterDynamicProperties(nullptr).getReturn(), 0);
  EXPECT_TRUE(adapter_->automaticFailOver);

  // A failed read is reported by the open and leaves the refresh's value.
  sim_.failContainerCommand(169, 5, 1);
  Ret ret(0);
  auto other = make(0, &ret);
  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_NE(errorLog().find("RezGetAutomaticFailover()"), std::string::npos);
  // The controller now holds 0 but the read is made to fail. The refresh still returns 0 and the
  // object keeps true, so a stale value is possible after a refresh that reports success.
  sim_.controller(0).spec().containers.autoFailover = 0;
  sim_.failContainerCommand(169, 5, 1);
  ASSERT_EQ(adapter_->updateAdapterDynamicProperties(nullptr).getReturn(), 0);
  EXPECT_TRUE(adapter_->automaticFailOver);
}

}  // namespace
}  // namespace qeltest
