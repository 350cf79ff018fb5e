// The controller, drive and enclosure wrappers over a recording library:
// each reaches its one operation on the right address with its arguments in
// order, folds the answer into 0 or 6, and answers 21 or 8 (by its shape)
// without a library; drive sets go to one controller only.
#include <functional>

#include "CIM_Providers/access/wrappers/ControllerWrappers.h"
#include "CIM_Providers/access/wrappers/DriveWrappers.h"
#include "CIM_Providers/access/wrappers/SpareWrappers.h"
#include "CIM_Providers/access/wrappers/WrapperShape.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"
#include "tests/CIM_Providers/access/wrappers/RecordingGatewayFixture.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;
// What the recording library holds in an address field that the operation did not use, such as
// channel and device for a command to a whole controller.
constexpr unsigned long long kNoId = 0x7fffffff;
// The rich controller's sleeping drive, the RAID 5's dedicated spare, and
// the global spare whose drive has gone (a dead drive of spare type 1).
constexpr _pdiskIdf kSleepingDrive{0, 1, 2};
constexpr _pdiskIdf kVanishedGlobalSpare{0, 1, 3};

using DeviceWrapperTest = RecordingGatewayTest;

// One wrapper call and the record it must leave. Tests run the rows in a loop, so a new wrapper is
// covered by adding a row to everyRow.
struct Row {
  const char* wrapper;
  // The wrapper's own arguments are bound inside the function and just the Ret is left open, which
  // lets wrappers of different signatures share one loop.
  std::function<unsigned int(Ret&)> call;
  const char* operation;
  unsigned long long controller, channel, device;
  // The arguments as the recording library notes them, reduced to numbers: a bool becomes 0 or 1
  // and an enum its value. File paths and the password do not appear in it.
  std::vector<long> arguments;
  bool catchesAll;  // 8 rather than 21 without a library
  // A spare change reads the library's tree again once the library answered.
  bool rereadsTree = false;
  // ... and before its checks as well when the drive it names is gone from
  // the tree (only a placeholder there).
  bool readsTreeFirst = false;
};

std::vector<Row> everyRow() {
  // Static because the rows run after this function has returned. A lambda without captures may
  // also name a static local, which it could not do with an automatic one.
  static std::vector<unsigned int> ids{1, 2};
  static char password[] = "secret";
  // The lambdas that use this address capture it by value, so their copies outlive the function.
  // Channel and device differ from each other and from the controller, so an address with its
  // parts exchanged would not match.
  const _pdiskIdf drive{0, 1, 4};
  // Some expected numbers are derived. A drive set is noted as its device numbers read as decimal
  // digits: devices 1 and 2 give 12, devices 2 and 3 give 23, so the order counts as well.
  // Switching the write cache on sends 0 and switching it off sends 1. An enclosure id holds the
  // channel in its upper 32 bits and the device in the lower, so (2 << 32) | 5 must arrive as
  // channel 2, device 5. The expander's mode is cut to one byte: 0x1FF arrives as 0xFF.
  return {
      {"rezifSetGlobalMaxSASPhyLinkRate", [](Ret& r) { return rezifSetGlobalMaxSASPhyLinkRate(1, EnumGlobalMaxSASPhyLinkRate(3), r); },
       "setGlobalMaxSASPhyLinkRate", 1, kNoId, kNoId, {3}, true},
      {"rezifSetDirtyPageThresholdValue", [](Ret& r) { return rezifSetDirtyPageThresholdValue(0, 70, r); },
       "setDirtyPageThresholdValue", 0, kNoId, kNoId, {70}, false},
      {"rezifStartVandrellCoherencyCheck", [](Ret& r) { return rezifStartVandrellCoherencyCheck(0, r); },
       "startVandrellCoherencyCheck", 0, kNoId, kNoId, {}, false},
      {"rezifSetVandrellWriteDisableAll", [](Ret& r) { return rezifSetVandrellWriteDisableAll(0, r); },
       "setPreferredVandrellWriteCache", 0, kNoId, kNoId, {}, false},
      {"rezifSetVandrellRWFactor", [](Ret& r) { return rezifSetVandrellRWFactor(0, 3, 7, r); }, "setVandrellRWFactor", 0,
       kNoId, kNoId, {3, 7}, false},
      {"rezifSetVandrellBgCheck", [](Ret& r) { return rezifSetVandrellBgCheck(0, true, r); },
       "enableVandrellCoherencyCheck", 0, kNoId, kNoId, {1}, false},
      {"rezifSetVandrellWrite", [](Ret& r) { return rezifSetVandrellWrite(0, false, r); }, "setVandrellWrite", 0, kNoId,
       kNoId, {0}, false},
      {"rezifIsVandrellHasDirtyData", [](Ret& r) { return rezifIsVandrellHasDirtyData(0, r); }, "isVandrellHasDirtyData",
       0, kNoId, kNoId, {}, false},
      {"rezifClearVandrellPool", [](Ret& r) { return rezifClearVandrellPool(0, r); }, "clearVandrellPool", 0, kNoId,
       kNoId, {}, false},
      {"RezifStartBatteryCalibration", [](Ret& r) { return RezifStartBatteryCalibration(0, r); },
       "startBatteryCalibration", 0, kNoId, kNoId, {}, false},
      {"RezifAbortTask", [](Ret& r) { return RezifAbortTask(0, 12, r); }, "abortTask", 0, kNoId, kNoId, {12}, false},
      {"RezifSetTaskPriority", [](Ret& r) { return RezifSetTaskPriority(0, 12, EnumPriorityLevel(2), r); },
       "setTaskPriority", 0, kNoId, kNoId, {12, 2}, false},
      {"RezifSetDefaultLDTaskPriority", [](Ret& r) { return RezifSetDefaultLDTaskPriority(0, EnumPriorityLevel(1), true, r); },
       "setDefaultLDTaskPriority", 0, kNoId, kNoId, {1, 1}, false},
      {"RezifTestAllSpares", [](Ret& r) { return RezifTestAllSpares(0, r); }, "testAllSpares", 0, kNoId, kNoId, {},
       false},
      {"rezifUpgradeControllerFirmware", [](Ret& r) { return rezifUpgradeControllerFirmware(0, "/tmp/image", r); },
       "upgradeControllerFirmware", 0, kNoId, kNoId, {0, 0}, false},
      {"rezifResetStatisticsCounters", [](Ret& r) { return rezifResetStatisticsCounters(0, r); },
       "resetStatisticsCounters", 0, kNoId, kNoId, {}, false},
      {"rezifSetStatisticDataCollectionMode", [](Ret& r) { return rezifSetStatisticDataCollectionMode(0, true, r); },
       "setStatisticDataCollectionMode", 0, kNoId, kNoId, {1}, false},
      {"rezifSetVandrellFlushAndFetchRate", [](Ret& r) { return rezifSetVandrellFlushAndFetchRate(0, 5, r); },
       "setVandrellFlushAndFetchRate", 0, kNoId, kNoId, {5}, false},
      {"rezifADSetPhysicalDriveCache",
       [](Ret& r) { return rezifADSetPhysicalDriveCache(0, EnumHardDriveCacheMode(1), EnumHardDriveCacheMode(0), r); },
       "setControllerPhysicalDriveCache", 0, kNoId, kNoId, {1, 0}, false},
      {"RescanDeviceBus async", [](Ret& r) { return RescanDeviceBus(0, true, r); }, "asyncRescan", 0, kNoId, kNoId, {},
       false},
      {"RescanDeviceBus sync", [](Ret& r) { return RescanDeviceBus(0, false, r); }, "syncRescan", 0, kNoId, kNoId, {},
       false},
      {"manageAlarmStatus", [](Ret&) { return manageAlarmStatus(0, EnumAlarmState(2)); }, "setAlarmState", 0, kNoId,
       kNoId, {2}, false},
      {"rezifSetGlobalPhysicalDevicesWriteCachePolicy",
       [](Ret& r) { return rezifSetGlobalPhysicalDevicesWriteCachePolicy(0, EnumGlobalPhysicalDevicesWriteCachePolicy(2), r); },
       "setGlobalPhysicalDevicesWriteCachePolicy", 0, kNoId, kNoId, {2}, true},
      {"rezifSetConnectorFunctionalMode", [](Ret& r) { return rezifSetConnectorFunctionalMode(0, 9, r); },
       "setConnectorFunctionalMode", 0, kNoId, kNoId, {9}, true},
      {"rezifSetFunctionalMode", [](Ret& r) { return rezifSetFunctionalMode(0, EnumFunctionalMode(1), r); },
       "setFunctionalMode", 0, kNoId, kNoId, {1}, true},
      {"rezifSetPMSpinUpLimits", [](Ret& r) { return rezifSetPMSpinUpLimits(0, 4, 6, r); }, "setPMControllerSpinupLimits",
       0, kNoId, kNoId, {4, 6}, true},
      {"rezifSetPMStayAwakePeriod", [](Ret& r) { return rezifSetPMStayAwakePeriod(0, 1, 2, 3, 4, r); },
       "setPMControllerStayAwakePeriod", 0, kNoId, kNoId, {1, 2, 3, 4}, true},
      {"rezifBgConsistencyCheckRate", [](Ret& r) { return rezifBgConsistencyCheckRate(0, 30, r); }, "setDataScrubRate", 0,
       kNoId, kNoId, {30}, false},
      {"rezifBgConsistencyCheck", [](Ret& r) { return rezifBgConsistencyCheck(0, true, r); }, "setDataScrubActive", 0,
       kNoId, kNoId, {1}, false},
      {"rezifSetDDRPreservedCache", [](Ret& r) { return rezifSetDDRPreservedCache(0, true, r); },
       "setDDRCachePreservation", 0, kNoId, kNoId, {1}, false},
      {"rezifSetSataNCQ", [](Ret& r) { return rezifSetSataNCQ(0, false, r); }, "setSataNCQ", 0, kNoId, kNoId, {0},
       false},
      {"rezifSetPerformanceMode", [](Ret& r) { return rezifSetPerformanceMode(0, EnumPerformanceMode(31), r); },
       "setPerformanceMode", 0, kNoId, kNoId, {31}, false},
      {"rezifSetCopyBack", [](Ret& r) { return rezifSetCopyBack(0, true, r); }, "setCopyBack", 0, kNoId, kNoId, {1},
       false},
      {"rezifSetAutomaticFailOver", [](Ret& r) { return rezifSetAutomaticFailOver(0, true, r); }, "setAutoFailover", 0,
       kNoId, kNoId, {1}, false},
      {"rezifDeleteMultipleVD",
       [](Ret& r) { return rezifDeleteMultipleVD(0, ids, EnumDeleteAllLDForceOption(1), true, r); },
       "deleteMultipleLogicalDrives", 0, kNoId, kNoId, {2, 1, 1}, true},
      {"rezifFlashSasHarddrive", [=](Ret& r) { return rezifFlashSasHarddrive(drive, "/tmp/fw", 512, 2, r); },
       "upgradeSASDriveMicrocode", 0, 1, 4, {512, 2}, false},
      {"flashSATADriveMicrocode", [=](Ret& r) { return flashSATADriveMicrocode(drive, "/tmp/fw", 256, 1, r); },
       "upgradeSATADriveMicrocode", 0, 1, 4, {256, 1}, false},
      {"rezifPDiskSetWriteCacheEnable on", [=](Ret& r) { return rezifPDiskSetWriteCacheEnable(drive, true, r); },
       "setPhysicalDriveCache", 0, 1, 4, {0}, false},
      {"rezifPDiskSetWriteCacheEnable off", [=](Ret& r) { return rezifPDiskSetWriteCacheEnable(drive, false, r); },
       "setPhysicalDriveCache", 0, 1, 4, {1}, false},
      {"rezifPDiskSecureErase", [=](Ret& r) { return rezifPDiskSecureErase(drive, password, r); }, "startTask", 0, 1, 4,
       {13}, false},
      {"rezifLocateDevice", [=](Ret& r) { return rezifLocateDevice(drive, EnumIdentifyOption(1), r); }, "identifyDevice",
       0, 1, 4, {1}, false},
      {"rezifDownHardDrive", [=](Ret& r) { return rezifDownHardDrive(drive, true, r); }, "downHardDrive", 0, 1, 4, {1},
       false},
      {"rezifStartHardDriveTask", [=](Ret& r) { return rezifStartHardDriveTask(drive, EnumHardDriveTask(3), nullptr, r); },
       "startHardDriveTask", 0, 1, 4, {3}, false},
      {"rezifDeleteJBOD", [=](Ret& r) { return rezifDeleteJBOD(drive, r); }, "deleteJBOD", 0, 1, 4, {}, false},
      {"rezifCreateJBOD", [=](Ret& r) { return rezifCreateJBOD(drive, r); }, "createJBOD", 0, 1, 4, {}, false},
      {"rezifChangeDiskState",
       [=](Ret& r) { _pdiskIdf key = drive; return rezifChangeDiskState(key, EnumPhysicalDeviceState(1), r); },
       "setDeviceState", 0, 1, 4, {1}, false},
      {"rezifUnassignGlobalSpare",
       [=](Ret& r) {
         // The constant cannot be changed, so the wrapper gets a local copy. This drive is just a
         // placeholder in the tree, which is why the row sets both flags: the tree is read before
         // the checks and again after the command.
         _pdiskIdf key = kVanishedGlobalSpare;
         return rezifUnassignGlobalSpare(key, r);
       },
       "deleteHotSpare", 0, 1, 3, {}, false, true, true},
      {"rezifInitializeHardDrive", [=](Ret& r) { return rezifInitializeHardDrive(drive, r); }, "initializeHardDriveSet",
       0, kNoId, kNoId, {4, 0}, false},
      {"rezifAddDriveToVandrellPool", [=](Ret& r) { return rezifAddDriveToVandrellPool(drive, r); },
       "addDriveToVandrellPool", 0, kNoId, kNoId, {4}, false},
      {"rezifUnassignPoolSpare",
       [=](Ret& r) {
         // This drive is present in the tree, so no read comes before the command, just the one
         // after it. The 0 passed last is the logical drive that gives up its spare, and it is
         // recorded as the argument rather than in the address.
         _pdiskIdf key = kSleepingDrive;
         return rezifUnassignPoolSpare(key, r, 0);
       },
       "deleteAssignedHotSpare", 0, 1, 2, {0}, false, true},
      {"rezifProtectHardDriveSet",
       [](Ret& r) { std::vector<_pdiskIdf> keys{{0, 0, 1}, {0, 0, 2}}; return rezifProtectHardDriveSet(keys, true, false, r); },
       "protectHardDriveSet", 0, kNoId, kNoId, {12, 1, 0}, false},
      {"rezifInitializeHardDriveSet",
       [](Ret& r) { std::vector<_pdiskIdf> keys{{0, 0, 2}, {0, 1, 3}}; return rezifInitializeHardDriveSet(keys, true, r); },
       "initializeHardDriveSet", 0, kNoId, kNoId, {23, 1}, false},
      {"rezifRemoveDriveFromVandrellPool",
       [](Ret& r) { std::vector<_pdiskIdf> keys{{0, 1, 3}}; return rezifRemoveDriveFromVandrellPool(keys, r); },
       "removeDriveFromVandrellPool", 0, kNoId, kNoId, {3}, false},
      {"rezifUninitializeHardDriveSet",
       [](Ret& r) { std::vector<_pdiskIdf> keys{{0, 0, 1}}; return rezifUninitializeHardDriveSet(0, keys, r); },
       "uninitializeHardDriveSet", 0, kNoId, kNoId, {1}, true},
      {"afaifBlinkEnclosure", [](Ret& r) { return afaifBlinkEnclosure(0, (2ull << 32) | 5ull, EnumIdentifyOption(0), r); },
       "identifyDevice", 0, 2, 5, {0}, false},
      {"oruifBlinkEnclosure", [](Ret& r) { return oruifBlinkEnclosure(0, (2ull << 32) | 5ull, EnumIdentifyOption(1), r); },
       "identifyDevice", 0, 2, 5, {1}, false},
      {"flashExpanderImage",
       [=](Ret& r) { return flashExpanderImage(drive, "/tmp/exp", EnumSES2EnclosureUpgradeType(2), 1024, 0x1FF, r); },
       "upgradeSES2EnclosureFirmware", 0, 1, 4, {2, 1024, 0xFF}, false},
  };
}

TEST_F(DeviceWrapperTest, EachWrapperReachesItsOperationAndFoldsTheAnswer) {
  // One library serves the whole table, so calls and arguments are cleared before each run;
  // otherwise a wrapper that sent nothing could pass on the record of the one before it.
  for (const Row& row : everyRow()) {
    SCOPED_TRACE(row.wrapper);
    for (auto answer : {RecordingLibrary::Answer::Success, RecordingLibrary::Answer::Failure,
                        RecordingLibrary::Answer::Exception}) {
      library_.answer = answer;
      library_.calls.clear();
      library_.lastArguments.clear();
      Ret ret;
      // An exception gives 8 for all the rows, whatever catchesAll says. That flag matters just
      // for the run without a library at the end of the test.
      const unsigned int expected = answer == RecordingLibrary::Answer::Success   ? 0u
                                    : answer == RecordingLibrary::Answer::Failure ? 6u
                                                                                  : 8u;
      EXPECT_EQ(row.call(ret), expected);
      std::vector<std::string> operations{row.operation};
      if (row.readsTreeFirst) operations.insert(operations.begin(), "getSystemConfig");
      // An exception leaves the wrapper before its closing read, while a refusal does not. For the
      // vanished global spare, Failure therefore records getSystemConfig, deleteHotSpare,
      // getSystemConfig, and Exception just the first two.
      if (row.rereadsTree && answer != RecordingLibrary::Answer::Exception) operations.push_back("getSystemConfig");
      // An assertion, because the lines below index into the calls and need the command to be at
      // the expected place.
      ASSERT_EQ(library_.operations(), operations);
      // The command is the first call unless a read of the tree came before it, and then it is the
      // second.
      const RecordingLibrary::Call& sent = library_.calls[row.readsTreeFirst ? 1 : 0];
      EXPECT_EQ(sent.controller, row.controller);
      EXPECT_EQ(sent.channel, row.channel);
      EXPECT_EQ(sent.device, row.device);
      // No row addresses a logical drive. Where a wrapper takes logical drive ids, they travel as
      // arguments.
      EXPECT_EQ(sent.logicalDrive, kNoId);
      EXPECT_EQ(library_.lastArguments, row.arguments);
    }
  }
  // The loop ended with the library set to throw. Resetting it makes sure that the answers below
  // come from the missing library alone.
  library_.answer = RecordingLibrary::Answer::Success;
  gateway().terminate();
  for (const Row& row : everyRow()) {
    Ret ret;
    // The two shapes differ just here: a wrapper that catches everything turns the missing library
    // into 8, the others report it as 21.
    EXPECT_EQ(row.call(ret), row.catchesAll ? 8u : 21u) << row.wrapper;
  }
}

// The library's release takes every spare role of a drive: the global
// release asks for it only where the drive's one role is global. Any other
// drive is refused with the drive's spare type, and the library is not asked.
TEST_F(DeviceWrapperTest, TheGlobalReleaseReachesOnlyADriveWhoseOneRoleIsGlobal) {
  const _pdiskIdf drive = kSleepingDrive;
  // Points into the library's live tree, so what a case changes is what the wrapper sees. The
  // pointer stays good through the loop because the refusals there do not read the tree again,
  // which the check for empty calls confirms.
  HardDrive* d = treeDriveAt(library_, driveAddress(drive));
  ASSERT_NE(d, nullptr);
  // The third case depends on this: it sets the type to global and needs the dedicated logical
  // drive still in the list to be refused.
  ASSERT_NE(d->getAssignedLogicalDrive(0), nullptr) << "the RAID 5's dedicated spare";
  struct Case {
    const char* role;
    std::function<void()> arrange;
    int spareType;
  };
  // The cases build on one another and must keep their order. The third leaves spare type 1
  // behind, and the fourth relies on it, clearing the list so that the candidate mark is the one
  // remaining reason to refuse.
  const Case cases[] = {
      {"no spare", [&] { d->setSpareTypeProperty(EnumSpareType(0)); }, 0},
      {"the RAID 5's dedicated spare", [&] { d->setSpareTypeProperty(EnumSpareType(2)); }, 2},
      {"global with a dedicated logical drive left in its list", [&] { d->setSpareTypeProperty(EnumSpareType(1)); }, 1},
      {"a global spare with the candidate mark",
       [&] {
         d->assignedLogicalDrives.clear();
         d->isCandidateSpare = true;
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    c.arrange();
    library_.calls.clear();
    Ret ret;
    _pdiskIdf key = drive;
    EXPECT_EQ(rezifUnassignGlobalSpare(key, ret), 6u);
    EXPECT_EQ(ret.getReturn(), -2);
    // The refusal carries the spare type found in the tree: the dedicated spare gives 2, and both
    // global cases give 1 although they are refused too.
    EXPECT_EQ(ret.getSignedReturn(), c.spareType);
    EXPECT_TRUE(library_.calls.empty());
  }
  // No drive at the address: the tree is read again, as for a drive pushed
  // back since the last read, and still no command is sent.
  Ret ret;
  _pdiskIdf elsewhere{0, 7, 9};
  EXPECT_EQ(rezifUnassignGlobalSpare(elsewhere, ret), 6u) << "no drive at the address";
  // The calls were empty when the loop ended, so this one read belongs to the absent drive. It
  // shows that the wrapper looked again before giving up and sent no command.
  EXPECT_EQ(library_.operations(), std::vector<std::string>{"getSystemConfig"});
}

TEST_F(DeviceWrapperTest, ARefusedFirmwareImageAnswers26) {
  library_.answer = RecordingLibrary::Answer::Failure;
  Ret ret;
  // The same failing library first answers with its default status, which folds into the ordinary
  // 6. Only the status set next turns the answer into 26, so the special case hangs on the status
  // and not on the failure itself.
  EXPECT_EQ(rezifUpgradeControllerFirmware(0, "/tmp/image", ret), 6u);
  library_.failureStatus = kUnsupportedFirmwareImage;
  EXPECT_EQ(rezifUpgradeControllerFirmware(0, "/tmp/image", ret), 26u);
  EXPECT_EQ(ret.getAPIReturn(), kUnsupportedFirmwareImage);
}

TEST_F(DeviceWrapperTest, DriveSetsGoToOneControllerOnly) {
  struct Case {
    std::vector<_pdiskIdf> keys;
    const char* logged;
  };
  // Both lists are refused with 4 before anything is sent: one names no controller at all, the
  // other names drives on controllers 0 and 1.
  const Case cases[] = {{{}, "[ORUIF] Pdisk list empty!"},
                        {{{0, 0, 1}, {1, 0, 1}}, "[ORUIF] Pdisk list spans controllers"}};
  for (const Case& c : cases) {
    std::vector<_pdiskIdf> keys = c.keys;
    Ret ret;
    // The log is emptied for each case, so the count of 4 below means one message from each of the
    // four wrappers.
    log.reset();
    EXPECT_EQ(rezifProtectHardDriveSet(keys, false, true, ret), 4u);
    EXPECT_EQ(rezifInitializeHardDriveSet(keys, false, ret), 4u);
    EXPECT_EQ(rezifRemoveDriveFromVandrellPool(keys, ret), 4u);
    // kGlobalSpare takes the place of a logical drive id, as it does in the spare request cases of
    // the next test.
    EXPECT_EQ(rezifCreateSpare(keys, ret, kGlobalSpare), 4u);
    EXPECT_TRUE(library_.calls.empty());
    EXPECT_EQ(log.count(LogCapture::error(c.logged)), 4u);
  }
}

// Every drive of a spare request is checked against the tree before the
// first command: one drive that may not take the role stops the whole list.
TEST_F(DeviceWrapperTest, EveryDriveOfASpareRequestIsCheckedBeforeTheFirstCommand) {
  const _pdiskIdf raid5Member{0, 0, 1};
  struct Case {
    const char* what;
    std::vector<_pdiskIdf> keys;
    // The logical drive the spare is to serve, or kGlobalSpare for a spare that belongs to none in
    // particular.
    unsigned int logicalDrive;
    unsigned int answer;
    const char* logged;
    // A drive gone from the tree has the tree read again, and that alone.
    bool readsTree = false;
  };
  // A drive unfit for the role answers 6, while a request that is wrong in itself, with a drive
  // named twice or an unknown logical drive, answers 4. In the second case the first drive would
  // be accepted and the second is not; since nothing is sent for either, the whole list must be
  // checked before the first command.
  const Case cases[] = {
      {"a dedicated spare made global", {kSleepingDrive}, kGlobalSpare, 6u,
       "[ORUIF] Pdisk 0_1_2 refused: the drive is a dedicated spare"},
      {"a member after a drive that may", {kSleepingDrive, raid5Member}, 1, 6u,
       "[ORUIF] Pdisk 0_0_1 refused: the drive carries a logical drive's data"},
      {"a drive whose disk has gone", {kVanishedGlobalSpare}, 1, 6u,
       "[ORUIF] Pdisk 0_1_3 refused: the drive is failed or gone", true},
      {"a drive named twice", {kSleepingDrive, kSleepingDrive}, 1, 4u, "[ORUIF] Pdisk 0_1_2 is named twice"},
      {"a logical drive that does not exist", {kSleepingDrive}, 9, 4u, "[ORUIF] Volume: 9 does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<_pdiskIdf> keys = c.keys;
    Ret ret;
    log.reset();
    library_.calls.clear();
    EXPECT_EQ(rezifCreateSpare(keys, ret, c.logicalDrive), c.answer);
    // A refusal sends no command. The single read in the vanished drive's case is the wrapper
    // looking for it once more.
    EXPECT_EQ(library_.operations(), c.readsTree ? std::vector<std::string>{"getSystemConfig"} : std::vector<std::string>{});
    EXPECT_TRUE(log.has(LogCapture::error(c.logged)));
  }
  // The RAID 5's spare may serve the mirror too.
  std::vector<_pdiskIdf> keys{kSleepingDrive};
  Ret ret;
  library_.calls.clear();
  // Here the drive keeps its dedicated role and gains logical drive 1. The request goes out as one
  // command with that id as its argument, followed by a read that brings the change into the tree.
  EXPECT_EQ(rezifCreateSpare(keys, ret, 1), 0u);
  EXPECT_EQ(library_.operations(), (std::vector<std::string>{"createAssignedHotSpare", "getSystemConfig"}));
  EXPECT_EQ(library_.lastArguments, std::vector<long>{1});
}

TEST_F(DeviceWrapperTest, SsdCacheCountersComeFromTheTreeAndAnAbsentControllerAnswers10) {
  auto* adapter = dynamic_cast<Adapter*>(library_.getAdapter(0));
  // The cast gives null if the controller is absent or is not an Adapter, and the lines below
  // write through the pointer.
  ASSERT_NE(adapter, nullptr);
  // The two counters get different values, so a wrapper that read the other one would be caught.
  adapter->numVandrellAssignedDrives = 3;
  adapter->maxNumVandrellAssignedDrives = 8;
  unsigned long long count = 0;
  // The -5 is a marker: these wrappers report through their return value and the count, and must
  // leave ret as it was.
  Ret ret(-5);
  EXPECT_EQ(rezifExGetNumVandrellAssignedDrives(0, count, ret), 0u);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(rezifExGetMaxNumVandrellAssignedDrives(0, count, ret), 0u);
  EXPECT_EQ(count, 8u);
  EXPECT_EQ(ret.getReturn(), -5) << "ret untouched";
  // Another marker. For the absent controller 7 the count must stay 42, so a caller cannot take a
  // zero written there for a real count.
  count = 42;
  EXPECT_EQ(rezifExGetNumVandrellAssignedDrives(7, count, ret), 10u);
  EXPECT_EQ(rezifExGetMaxNumVandrellAssignedDrives(7, count, ret), 10u);
  EXPECT_EQ(count, 42u);
  // Both counters are answered from the tree already read, without a command and without a fresh
  // read.
  EXPECT_TRUE(library_.calls.empty());
}

}  // namespace
}  // namespace accesstest
