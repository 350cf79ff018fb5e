// The argument phrases and value texts of event descriptions over an echo
// catalogue: each phrase shows the key it used and its arguments in order.
#include <gtest/gtest.h>

#include "CIM_Providers/monitor/PhraseKeys.h"
#include "ModelObjects.h"
#include "MonitorTestSupport.h"

namespace monitortest {
namespace {

namespace phrase = CIM_NS::phrase;

// Checks the pieces of text from which event descriptions are put together: names of controllers,
// channels and drives, and the wording of levels, modes, rates and sizes. The catalogue written by
// the fixture repeats the key and the arguments, so a phrase test pins the chosen key and the
// argument order instead of shipped wording. Texts that don't come from the catalogue are compared
// literally. Most tests change a field of one model object and ask the monitor for the text again,
// so later expectations depend on what earlier lines have set.
class EventPhrasesTest : public ::testing::Test {
 protected:
  EventPhrasesTest() {
    std::string catalogue;
    // Covers the whole key list, so a test for a further phrase needs no change here as long as
    // its key is in kAll.
    for (const char* key : phrase::kAll) catalogue += echoEntry(key);
    writeFile(root_.install("RaidNLS.properties"), catalogue);
    monitor_ = std::make_unique<TestMonitor>();
  }
  MonitorRoot root_;
  std::unique_ptr<TestMonitor> monitor_;
  Controller controller_{0};
};

TEST_F(EventPhrasesTest, ControllerAndChannelPhrases) {
  // Controllers are numbered from one in texts: ID 0 gives "1", and ID 4 below gives "5".
  const std::string detailed = echo(phrase::kController2, {"1", " V N #S", "3"});
  EXPECT_EQ(monitor_->getDetailedAdapterID(controller_.adapter.get()), detailed);
  EXPECT_EQ(monitor_->getEventID(controller_.adapter.get()), echo(phrase::kController, {detailed}));

  // Empty names leave the second argument empty, while the unset value 0x7fffffff in the last
  // place reads "Unknown".
  Controller bare(4, "", "", "", 0x7fffffff);
  EXPECT_EQ(monitor_->getDetailedAdapterID(bare.adapter.get()), echo(phrase::kController2, {"5", "", "Unknown"}));

  Channel* channel = controller_.addChannel(2);
  EXPECT_EQ(monitor_->getEventID(channel), echo(phrase::kControllerChannel, {detailed, "2"}));
  // Without a controller the unset ID is printed as it is: 0x7fffffff is 2147483647, with no one
  // added. An unconditional increment would overflow a signed int.
  Channel orphan(nullptr, 1, STORLIB_NS::EnumChannelType(0), STORLIB_NS::EnumSpeed(0));
  EXPECT_EQ(monitor_->getEventID(&orphan), echo(phrase::kControllerChannel, {"2147483647", "1"}));

  // getEventID is overloaded on the pointer type, so a bare nullptr would be ambiguous; the casts
  // select the overload whose null case is meant.
  EXPECT_EQ(monitor_->getEventID(static_cast<Adapter*>(nullptr)), "");
  EXPECT_EQ(monitor_->getEventID(static_cast<Channel*>(nullptr)), "");
  EXPECT_EQ(monitor_->getDetailedAdapterID(nullptr), "");
}

TEST_F(EventPhrasesTest, LogicalDriveAndDrivePhrases) {
  const std::string detailed = monitor_->getDetailedAdapterID(controller_.adapter.get());
  LogicalDrive* plain = controller_.addLogicalDrive(2);
  EXPECT_EQ(monitor_->getEventID(plain), echo(phrase::kControllerLogicalDrive, {detailed, "2"}));
  // The flag changes the key alone; the arguments stay the same.
  plain->isVandrell = true;
  EXPECT_EQ(monitor_->getEventID(plain), echo(phrase::kControllerVandrell, {detailed, "2"}));
  LogicalDrive orphan(nullptr, 9);
  EXPECT_EQ(monitor_->getEventID(&orphan), echo(phrase::kControllerLogicalDrive, {"2147483647", "9"}));

  Channel* channel = controller_.addChannel(0);
  HardDrive* drive = controller_.addDrive(channel, 5, "NONE");
  drive->setEnclosureID(1);
  // An enclosure ID without a slot isn't enough for the enclosure phrase, so channel 0 and device
  // 5 are named instead. The serial number "NONE" counts as absent and gives an empty argument.
  drive->setSlotID(0x7fffffff);
  EXPECT_EQ(monitor_->getEventID(drive), echo(phrase::kControllerScsiDevice, {detailed, "0", "5", ""}));
  drive->setSlotID(6);
  drive->setSerialNumber("SN1");
  // With both enclosure and slot known, they take the place of channel and device.
  EXPECT_EQ(monitor_->getEventID(drive), echo(phrase::kControllerSASDeviceEnclosure, {detailed, "1", "6", "SN1"}));
  EXPECT_EQ(monitor_->getEventID(static_cast<HardDrive*>(nullptr)), "");
}

TEST_F(EventPhrasesTest, ReplacementAndFullDevicePhrases) {
  HardDrive* drive = controller_.addDrive(controller_.addChannel(0), 3);
  drive->setFruNumber("FRU9");
  EXPECT_EQ(monitor_->getReplacementID(drive), echo(phrase::kDeviceFRU, {"FRU9"}));  // FRU wins
  drive->setFruNumber("");
  EXPECT_EQ(monitor_->getReplacementID(drive), echo(phrase::kDeviceVendorModel, {"VEND", "MOD"}));
  // The vendor is still set, but vendor without model gives no replacement text at all.
  drive->setModel("");
  EXPECT_EQ(monitor_->getReplacementID(drive), "");
  EXPECT_EQ(monitor_->getReplacementID(nullptr), "");

  drive->setEnclosureID(2);
  drive->setSlotID(4);
  // The surrounding blanks must be gone in the result, while the empty model and firmware level
  // both turn into "Unknown".
  drive->setSerialNumber("  AB12  ");
  drive->setFirmwareLevel("");
  drive->setWwn0(0x5000c500a1b2c3d4ULL);
  std::vector<std::string> args;
  std::string key;
  // Appends to args and sets key; the caller combines the two later. Because it appends, the list
  // has to be cleared before the second call below.
  monitor_->appendFullDeviceInfo(args, key, controller_.adapter.get(), drive);
  EXPECT_EQ(key, phrase::kControllerPDFullInfoWithEnclosure);
  const std::vector<std::string> expected{monitor_->getDetailedAdapterID(controller_.adapter.get()),
                                          "0", "3", "2", "4", drive->getWwn(), "VEND", "Unknown", "AB12",
                                          "Unknown"};
  EXPECT_EQ(args, expected);

  // Losing the slot drops both the enclosure and the slot argument, so ten become eight. The
  // serial number moves from index 8 to 6, where "none" in lower case is also treated as absent.
  drive->setSlotID(0x7fffffff);
  drive->setSerialNumber("none");
  args.clear();
  monitor_->appendFullDeviceInfo(args, key, controller_.adapter.get(), drive);
  EXPECT_EQ(key, phrase::kControllerPDFullInfo);
  ASSERT_EQ(args.size(), 8u);
  EXPECT_EQ(args[6], "Unknown");
}

TEST_F(EventPhrasesTest, RaidLevelQuickInitAndRateTexts) {
  LogicalDrive* drive = controller_.addLogicalDrive(1);
  // Different level values may share a text, as 16 and 18 both read "6" and 17 and 19 both use the
  // RAID 60 key. Value 12 and the unset value give an empty text.
  struct LevelCase {
    int level;
    std::string text;
  } levels[] = {{0, "0"},   {1, "1"},   {2, rawEcho(phrase::kRaid1E)},   {3, "3"}, {4, "4"}, {5, "5"},
                {6, rawEcho(phrase::kRaid5E)},          {7, rawEcho(phrase::kRaid5EE)},
                {8, rawEcho(phrase::kRaid00)},          {9, rawEcho(phrase::kRaid10)},
                {10, rawEcho(phrase::kRaid1E0)},        {11, rawEcho(phrase::kRaid50)},
                {12, ""},                                {13, rawEcho(phrase::kSpannedVolume)},
                {14, rawEcho(phrase::kRaidVolume)},     {15, rawEcho(phrase::kSimpleVolume)},
                {16, "6"},                               {17, rawEcho(phrase::kRaid60)},
                {18, "6"},                               {19, rawEcho(phrase::kRaid60)},
                {0x7fffffff, ""}};
  for (const LevelCase& c : levels) {
    drive->raidLevel = static_cast<STORLIB_NS::EnumRaidLevel>(c.level);
    EXPECT_EQ(monitor_->getRaidLevel(drive), c.text) << c.level;
  }
  EXPECT_EQ(monitor_->getRaidLevel(nullptr), "");

  // The order of the tests shows in the first row: noBuild wins although subState 8 by itself
  // means quick initialization. With another subState the level decides, where 5 gives a text but
  // 0 and 15 give none. Each text starts with a comma, ready to follow other text.
  struct InitCase {
    bool noBuild;
    int subState;
    int level;
    std::string text;
  } inits[] = {{true, 8, 5, ", Method = Skip initialization"},
               {false, 8, 0, ", Method = " + rawEcho(phrase::kQuickInit)},
               {false, 5, 5, ", Method = Build/Clear initialized"},
               {false, 5, 0, ""},
               {false, 5, 15, ""}};
  for (const InitCase& c : inits) {
    drive->noBuild = c.noBuild;
    drive->subState = c.subState;
    drive->raidLevel = static_cast<STORLIB_NS::EnumRaidLevel>(c.level);
    EXPECT_EQ(monitor_->getQuickInit(drive), c.text) << c.level;
  }

  // The rows sit on the limits: up to 50 is low, 51 to 100 is medium, and 101 is already high.
  // Zero is tested separately below and gives an empty text.
  struct RateCase {
    uint64_t rate;
    const char* key;
  } rates[] = {{1, phrase::kFlushAndFetchLow}, {50, phrase::kFlushAndFetchLow}, {51, phrase::kFlushAndFetchMedium},
               {100, phrase::kFlushAndFetchMedium}, {101, phrase::kFlushAndFetchHigh}};
  for (const RateCase& c : rates) {
    controller_.adapter->vandrellFlushAndFetchRate = c.rate;
    EXPECT_EQ(monitor_->getVandrellFlushAndFetchRateInString(controller_.adapter.get()),
              rawEcho(c.key));
  }
  controller_.adapter->vandrellFlushAndFetchRate = 0;
  EXPECT_EQ(monitor_->getVandrellFlushAndFetchRateInString(controller_.adapter.get()), "");
}

TEST_F(EventPhrasesTest, FixedValueTexts) {
  LogicalDrive* drive = controller_.addLogicalDrive(1);
  Channel* channel = controller_.addChannel(0);
  HardDrive* active = controller_.addDrive(channel, 1);
  HardDrive* standby = controller_.addDrive(channel, 2);
  active->pmState = 1;
  standby->pmState = 2;

  // For states 0 and 6 the text is derived from the member drives, skipping null entries; one
  // active and one standby member give "ActiveStandBy". States 1 to 5 have fixed texts whatever
  // the members are, and "Active " for state 1 really ends in a blank.
  struct PmCase {
    std::vector<HardDrive*> members;
    int state;
    const char* text;
  } pms[] = {{{active, standby}, 0, "ActiveStandBy"}, {{active, nullptr}, 6, "Active"}, {{standby}, 0, "StandBy"},
             {{}, 0, ""}, {{active, standby}, 1, "Active "}, {{}, 2, "StandBy"}, {{}, 3, "Off"},
             {{}, 4, "Verify"}, {{}, 5, "Stay awake"}};
  for (const PmCase& c : pms) {
    drive->hardDrives = c.members;
    EXPECT_EQ(monitor_->getPMStateDisplayString(drive, c.state), c.text) << c.state;
  }
  EXPECT_EQ(monitor_->getPMStateDisplayString(nullptr, 0), "");
  drive->hardDrives.clear();

  // Minutes are left out when they are zero, the plural is used even for one, and 1440 stays at 24
  // hours because there is no larger unit.
  struct TimeCase {
    unsigned long minutes;
    const char* text;
  } times[] = {{0, "never"}, {1, "1 minutes"}, {59, "59 minutes"}, {60, "1 hours"}, {61, "1 hours,1 minutes"},
               {1440, "24 hours"}};
  for (const TimeCase& c : times) {
    // The function writes into the caller's buffer and isn't told its size, so the buffer must be
    // large enough for the longest text.
    char out[64];
    monitor_->getTimeString(c.minutes, out);
    EXPECT_STREQ(out, c.text) << c.minutes;
  }

  // Joining the results checks four values at once; 0 falls through to "Unknown".
  EXPECT_EQ(monitor_->getPowerMgtStateString(1) + monitor_->getPowerMgtStateString(2) +
                monitor_->getPowerMgtStateString(3) + monitor_->getPowerMgtStateString(0),
            "Full rpmReduced rpmPowered offUnknown");
  EXPECT_EQ(monitor_->getConnectorMode(15) + monitor_->getConnectorMode(0) + monitor_->getConnectorMode(1),
            "RAIDHBAUnknown");
  EXPECT_EQ(monitor_->getControllerGlobalPhysicalDevicesWriteCachePolicyInString(2), "Drive Specific");
  EXPECT_EQ(monitor_->getControllerGlobalPhysicalDevicesWriteCachePolicyInString(3), "Unknown");
  EXPECT_EQ(CIM_NS::getSuperCapStatusString(5), "PREPAIRING");
  EXPECT_EQ(CIM_NS::getSuperCapStatusString(8), "FATAL");
  EXPECT_EQ(CIM_NS::getSuperCapStatusString(10), "UNKNOWN");

  drive->writeCacheSetting = 3;
  drive->writeCacheMode = STORLIB_NS::EnumLogicalDriveCacheMode(1);
  drive->readCacheMode = STORLIB_NS::EnumLogicalDriveCacheMode(2);
  EXPECT_EQ(monitor_->getLDWriteCacheSetting(drive), "Enabled(With Battery Backup)");
  EXPECT_EQ(monitor_->getLDWriteCacheMode(drive), "Disabled(Write-through)");
  EXPECT_EQ(monitor_->getLDReadCacheMode(drive), "Enabled");
  // A setting outside the known values gives "Unknown", the same answer as a null drive on the
  // next line but one.
  drive->writeCacheSetting = 7;
  EXPECT_EQ(monitor_->getLDWriteCacheSetting(drive), "Unknown");
  EXPECT_EQ(monitor_->getLDReadCacheMode(nullptr), "Unknown");
  // The physical drive's enumeration differs from the logical drive's: here 0 is enabled, whereas
  // a logical drive's enabled read cache above has the value 2.
  active->writeCacheEnable = STORLIB_NS::EnumHardDriveCacheMode(0);
  EXPECT_EQ(monitor_->getPDCacheMode(active), "Enabled(Write-back)");
  active->writeCacheEnable = STORLIB_NS::EnumHardDriveCacheMode(1);
  EXPECT_EQ(monitor_->getPDCacheMode(active), "Disabled(Write-through)");
  EXPECT_EQ(monitor_->getPDCacheMode(nullptr), "Unknown");

  // These are 1.5 GB worth of blocks, and the same numbers give "1.500 GB" for a family drive in
  // the last test. The zero therefore comes from the kind of controller, not from the data.
  drive->dataSpace = 3145728;
  drive->blockSize = 512;
  EXPECT_EQ(monitor_->getSize(drive), "0.000 GB");  // not a controller of the family
  LogicalDrive orphan(nullptr, 3);
  // A missing controller or drive gives "0 GB" without decimals, unlike the "0.000 GB" above.
  EXPECT_EQ(monitor_->getSize(&orphan), "0 GB");
  EXPECT_EQ(monitor_->getSize(nullptr), "0 GB");

  EXPECT_EQ(monitor_->doubleToString(1.5), "1.5");
  // Six significant digits are kept, so larger numbers lose precision and switch to exponent form.
  EXPECT_EQ(monitor_->doubleToString(1234567.0), "1.23457e+06");
  std::string text = "ab \t";
  // The tab at the end goes, but the blank before it stays.
  EXPECT_EQ(monitor_->trim(text), "ab ");
}

}  // namespace
}  // namespace monitortest

namespace monitortest {
namespace {

// On a family controller the logical drive argument is a phrase of its own, nested in the outer
// one and holding name and number. Sizes are also computed here, which the plain controller
// doesn't do.
TEST_F(EventPhrasesTest, FamilyDrivesNameThemselvesAndHaveASize) {
  FamilyAdapter family;
  family.getAddr2().adapterID = 0;
  FamilyLogicalDrive drive(&family, 2);
  const std::string controller = monitor_->getDetailedAdapterID(&family);
  // TestMonitor names every logical drive "Data".
  EXPECT_EQ(monitor_->getEventID(&drive),
            echo(phrase::kControllerLogicalDrive, {controller, echo(phrase::kControllerLogicalDrive2, {"Data", "2"})}));
  // As a Vandrell drive it shows the number 0 in the inner phrase, although it was created with ID
  // 2.
  drive.isVandrell = true;
  EXPECT_EQ(monitor_->getEventID(&drive),
            echo(phrase::kControllerVandrell, {controller, echo(phrase::kControllerLogicalDrive2, {"Data", "0"})}));

  // The size is blocks times block size over 2^30, with three decimals. 2202010 blocks of 512
  // bytes check the leading zero in ".050", and 2.99959 must carry to "3.000" instead of printing
  // a fraction of 1000. In the last row 0x100000200 counts as 0x200, or 512, and 2097152 such
  // blocks make exactly 1 GB.
  struct Case {
    uint64_t blocks;
    uint64_t blockSize;
    const char* text;
  } cases[] = {{1073741824ULL, 512, "512.000 GB"},
               {3145728, 512, "1.500 GB"},
               {2202010, 512, "1.050 GB"},                 // 1.0500002 GB
               {6290596, 512, "3.000 GB"},                 // 2.99959 GB carries into the whole part
               {2097152, 0x100000200ULL, "1.000 GB"}};     // only the low 32 bits of the block size count
  for (const Case& c : cases) {
    drive.dataSpace = c.blocks;
    drive.blockSize = c.blockSize;
    EXPECT_EQ(monitor_->getSize(&drive), c.text) << c.blocks;
  }
}

}  // namespace
}  // namespace monitortest
