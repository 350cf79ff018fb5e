// The logical-drive wrappers over a recording library: the shared shape
// (no library, a failing library, an exception), the addresses they name,
// and the refusals of deleting or clearing a drive the host uses.
#include <gtest/gtest-spi.h>

#include "CIM_Providers/access/wrappers/ChunkDetails.h"
#include "CIM_Providers/access/wrappers/LogicalDriveWrappers.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/exports/settings/RezDynamicProperties.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"
#include "tests/CIM_Providers/access/wrappers/RecordingGatewayFixture.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;
using Layout = rezsim::SimRichLayout;

// The logical-drive number recorded for an address that names only a controller. The create and
// performance-mode cases expect it, and the tree lookups below pass it for address parts they
// leave open.
constexpr unsigned long long kUnset = 0x7fffffff;

class WrapperTest : public RecordingGatewayTest {
 protected:

  // After each reload, the drive of that ID gets the host's mount text and
  // partition flag.
  void hostUses(unsigned long id, const char* mountPoint, int partition, int state = 2) {
    // The hook is stored and runs at each later reload, after this method has returned, so it
    // captures by copy. Only the pointer to the mount text is copied, so the text must outlive the
    // reloads, as string literals do. A second call replaces the earlier hook.
    library_.afterReload = [=](QelLib& library) {
      RaidObject* found = library.getAdapter(0)->getObject(
          Addr(0, kUnset, id, kUnset, kUnset, 0x7fffffffffffffffULL, kUnset, kUnset));
      // A cast of null yields null, so a missing object and an object of another type both end at
      // the assertion below.
      auto* drive = dynamic_cast<LogicalDrive*>(found);
      // A fatal assertion returns from the lambda only. The drive is left alone and the failure is
      // recorded, but the reload and the test body carry on.
      ASSERT_NE(drive, nullptr);
      // The write is bounded by the field's size, so a longer mount text is cut and still
      // terminated.
      std::snprintf(drive->unixmountpoint.get(), LogicalDrive::kUnixMountPointSize, "%s", mountPoint);
      drive->hasPartition = EnumLogicalDriveHasPartition(partition);
      // The state is written on every reload, even when the caller gave none. The default 2 takes
      // the ordinary path, and 1 is the offline state that the delete test relies on.
      drive->state = EnumLogicalDeviceState(state);
    };
  }
};

// One wrapper call with its arguments bound, and what the library should have recorded for it. The
// wrapper's name also forms the expected trace line, so it must match the function's own name.
struct WrapperCase {
  const char* wrapper;
  // Only the result record stays open, so the same case can be run under each scripted answer and
  // again after the gateway has stopped.
  std::function<unsigned int(Ret&)> call;
  const char* operation;
  unsigned long long logicalDrive;
};

// Builds the table that the folding test runs through. The cases outlive this function: the drive
// address is copied into each lambda that needs it, while the specification, container and
// parameters are static, because the wrappers take them as objects that must still exist when the
// case runs.
std::vector<WrapperCase> everyWrapper() {
  const _vdiskIdf drive{0, 2};
  static LogicalDriveSpec spec;
  static tag_REZ_CONTAINER container{};
  static PERF_MODE_PARAMS params{};
  return {
      {"rezifCreateLogicalDrive",
       [](Ret& r) { return rezifCreateLogicalDrive(0, spec, container, true, false, r); }, "createLogicalDrive", kUnset},
      {"rezifGetPerfModeParams",
       [](Ret& r) { return rezifGetPerfModeParams(0, EnumPerformanceMode(30), params, r); }, "GetPerfModeParameters",
       kUnset},
      {"rezifSetLDCache",
       [=](Ret& r) { return rezifSetLDCache(drive, EnumLogicalDriveCacheMode(1), EnumLogicalDriveCacheMode(2), r); },
       "setLogicalDriveCache", 2},
      {"rezifChangeLDName", [=](Ret& r) { return rezifChangeLDName(drive, "renamed", r); }, "setLogicalDriveName", 2},
      {"rezifSynchronizeLogicalDrive", [=](Ret& r) { return rezifSynchronizeLogicalDrive(drive, true, r); },
       "synchronizeLogicalDrive", 2},
      {"rezifInitializeLogicalDrive",
       [=](Ret& r) { return rezifInitializeLogicalDrive(drive, EnumInitMethod(kInitClear), EnumPriorityLevel(2), r); },
       "initializeLogicalDrive", 2},
      {"rezifDeleteLogicalDrive", [=](Ret& r) { return rezifDeleteLogicalDrive(drive, r); }, "deleteLogicalDrive", 2},
      {"rezifSetLDStripeSize", [=](Ret& r) { return rezifSetLDStripeSize(drive, EnumStripeSize(256), r); },
       "setStripeSize", 2},
      {"rezifModifyLogicalDrive", [=](Ret& r) { return rezifModifyLogicalDrive(drive, spec, r); }, "modifyLogicalDrive",
       2},
      {"rezifSetLDState",
       [=](Ret& r) {
         return rezifSetLDState(drive, EnumLogicalDeviceState(2), EnumLogicalDeviceFOCmd(1), 0, r);
       },
       "setLogicalDriveState", 2},
      {"rezifSetPMEnabled", [=](Ret& r) { return rezifSetPMEnabled(drive, true, r); }, "setPMLogicalDriveEnabled", 2},
      {"rezifSetPMTimers", [=](Ret& r) { return rezifSetPMTimers(drive, 1, 2, 3, r); }, "setPMLogicalDriveTimers", 2},
      {"rezifLocateDevice", [=](Ret& r) { return rezifLocateDevice(drive, EnumIdentifyOption(1), r); },
       "identifyDevice", 2},
      {"rezifCreateSnapShot", [=](Ret& r) { return rezifCreateSnapShot(drive, _vdiskIdf{0, 3}, false, r); },
       "createSnapshot", 2},
      {"rezifRemoveSnapShot", [=](Ret& r) { return rezifRemoveSnapShot(drive, r); }, "removeSnapshot", 2},
      {"rezifSetVandrellPreferredCache",
       [=](Ret& r) { return rezifSetVandrellPreferredCache(drive, EnumVandrellPreferredSetting(1), r); },
       "setVandrellPreferredCache", 2},
      {"rezifSetPreferredVandrellWriteCache",
       [=](Ret& r) {
         return rezifSetPreferredVandrellWriteCache(drive, EnumVandrellWriteCachePreferredSetting(1),
                                                    EnumVandrellWriteCachePolicySetting(0), r);
       },
       "setPreferredVandrellWriteCache", 2},
  };
}

// Each answer has its own code: success gives 0, a library return of -2 gives 6, and an exception
// gives 8. The caller's record takes over the library's return in the first two modes and stays
// untouched after an exception, because there was no return to copy.
TEST_F(WrapperTest, EveryWrapperFoldsTheLibrarysAnswerIntoOneCode) {
  struct Mode {
    RecordingLibrary::Answer answer;
    unsigned int result;
    int ret;  // the caller's record afterwards
  };
  const Mode modes[] = {{RecordingLibrary::Answer::Success, 0, 0},
                        {RecordingLibrary::Answer::Failure, 6, -2},
                        {RecordingLibrary::Answer::Exception, 8, 99}};
  const std::vector<WrapperCase> wrappers = everyWrapper();
  // The count pins the table, so adding or removing a case means changing this number as well.
  ASSERT_EQ(wrappers.size(), 17u);
  for (const WrapperCase& w : wrappers) {
    for (const Mode& mode : modes) {
      library_.answer = mode.answer;
      library_.calls.clear();
      // Starting from 99, which no scripted answer returns, shows whether the wrapper wrote to the
      // record: it becomes 0 or -2 when written and stays 99 when not.
      Ret ret(99);
      EXPECT_EQ(w.call(ret), mode.result) << w.wrapper;
      EXPECT_EQ(ret.getReturn(), mode.ret) << w.wrapper;
      // This has to be fatal, since taking the last element of an empty vector below would be
      // undefined.
      ASSERT_FALSE(library_.calls.empty()) << w.wrapper;
      // The last call is compared, not the first, because deleting and clearing record a
      // configuration reload ahead of their own operation.
      EXPECT_EQ(library_.calls.back().operation, w.operation) << w.wrapper;
      EXPECT_EQ(library_.calls.back().controller, 0u) << w.wrapper;
      EXPECT_EQ(library_.calls.back().logicalDrive, w.logicalDrive) << w.wrapper;
    }
    EXPECT_TRUE(log.has(LogCapture::trace(std::string("ENTER : ") + w.wrapper))) << w.wrapper;
  }
  EXPECT_EQ(library_.lastName, "renamed");

  // Stopping the gateway must come after the first loop. From here each wrapper returns 21, leaves
  // the record at 99 and never reaches the library, which the empty call list proves.
  gateway().terminate();
  for (const WrapperCase& w : wrappers) {
    library_.calls.clear();
    Ret ret(99);
    EXPECT_EQ(w.call(ret), 21u) << w.wrapper;
    EXPECT_EQ(ret.getReturn(), 99) << w.wrapper;
    EXPECT_TRUE(library_.calls.empty()) << w.wrapper;
  }
}

TEST_F(WrapperTest, TheRecordingLibraryFailsACallMadeWithoutTheGuard) {
  // The first call is made without the guard on purpose. The macro consumes the expected failure
  // and checks its text, so the test itself still passes.
  EXPECT_NONFATAL_FAILURE(library_.deleteLogicalDrive(Addr(0)), "deleteLogicalDrive called without storlibGuard");
  // The guard lives to the end of the scope, so the same call now raises no failure.
  StorlibGuardLock guard;
  library_.deleteLogicalDrive(Addr(0));
}

TEST_F(WrapperTest, ANewContainerIsHandedBackOnlyWhenTheLibraryCreatedIt) {
  LogicalDriveSpec spec;
  // The starting numbers differ from each other and from the library's 77, so each check below can
  // tell a kept value from a written one.
  tag_REZ_CONTAINER container{5, 6, 7};
  Ret ret;
  library_.answer = RecordingLibrary::Answer::Failure;
  EXPECT_EQ(rezifCreateLogicalDrive(0, spec, container, false, true, ret), 6u);
  EXPECT_EQ(container.container, 5u);
  // On success the library's unsigned return, 77 by default, replaces the container number 5. The
  // uid keeps its 6, so only the one field is handed back.
  library_.answer = RecordingLibrary::Answer::Success;
  EXPECT_EQ(rezifCreateLogicalDrive(0, spec, container, false, true, ret), 0u);
  EXPECT_EQ(container.container, 77u);
  EXPECT_EQ(container.uid, 6u);
}

TEST_F(WrapperTest, DeletingOrClearingADriveTheHostUsesIsRefusedAfterAReload) {
  struct Case {
    const char* mountPoint;
    int partition;
    unsigned int result;
  };
  // The texts "none" and "unknown" both count as not mounted. A partition alone gives 22, and a
  // real mount point gives 23 with or without a partition, so the mount is what decides when both
  // are present.
  const Case cases[] = {{"none", 0, 0},    {"unknown", 0, 0},  {"/mnt/x", 0, 23},
                        {"none", 1, 22},   {"unknown", 1, 22}, {"/mnt/x", 1, 23}};
  const _vdiskIdf drive{0, Layout::kRaid1};
  for (const Case& c : cases) {
    hostUses(Layout::kRaid1, c.mountPoint, c.partition);
    for (bool deleting : {true, false}) {
      library_.calls.clear();
      Ret ret;
      const unsigned int result = deleting ? rezifDeleteLogicalDrive(drive, ret)
                                           : rezifInitializeLogicalDrive(drive, EnumInitMethod(kInitClear),
                                                                         EnumPriorityLevel(2), ret);
      EXPECT_EQ(result, c.result) << c.mountPoint << " " << c.partition << (deleting ? " delete" : " clear");
      // The reload is expected in every case, because the refusal is judged on the fresh tree. A
      // refused drive must show the reload alone, which proves that the operation was never sent.
      const std::vector<std::string> expected =
          c.result == 0 ? std::vector<std::string>{"getSystemConfig",
                                                   deleting ? "deleteLogicalDrive" : "initializeLogicalDrive"}
                        : std::vector<std::string>{"getSystemConfig"};
      EXPECT_EQ(library_.operations(), expected) << c.mountPoint << " " << c.partition;
    }
  }
  // An offline drive is deleted whatever the host does with it; clearing it
  // is still refused.
  hostUses(Layout::kRaid1, "/mnt/x", 1, 1);
  Ret ret;
  EXPECT_EQ(rezifDeleteLogicalDrive(drive, ret), 0u);
  // The same offline drive is reloaded and refused with 23 here, so the exemption belongs to
  // deleting and not to the drive's state in general.
  EXPECT_EQ(rezifInitializeLogicalDrive(drive, EnumInitMethod(kInitClear), EnumPriorityLevel(2), ret), 23u);
  // Any other method neither reloads nor refuses.
  library_.calls.clear();
  // The tree still holds the mounted drive from the last reload, yet method 2 goes through, and
  // the single recorded call shows that no reload came first.
  EXPECT_EQ(rezifInitializeLogicalDrive(drive, EnumInitMethod(2), EnumPriorityLevel(2), ret), 0u);
  EXPECT_EQ(library_.operations(), std::vector<std::string>{"initializeLogicalDrive"});
}

TEST_F(WrapperTest, TheChunkListingGivesOneExtentPerChunkOfTheDrive) {
  std::vector<CIMInstance> chunks;
  EXPECT_EQ(RezIfExGetChunkDetails(_vdiskIdf{0, Layout::kRaid1}, chunks), 0u);
  // The expected count comes from the drive in the controller's tree, so the test does not depend
  // on the scenario's exact layout.
  auto* mirror = dynamic_cast<LogicalDrive*>(controller(0)->getObject(
      Addr(0, kUnset, Layout::kRaid1, kUnset, kUnset, 0x7fffffffffffffffULL, kUnset, kUnset)));
  ASSERT_NE(mirror, nullptr);
  EXPECT_EQ(chunks.size(), mirror->enumerateChunks().size());
  EXPECT_FALSE(chunks.empty());

  // A drive number that is not found gives 10, unlike the 19 for a stopped gateway.
  EXPECT_EQ(RezIfExGetChunkDetails(_vdiskIdf{0, 9}, chunks), 10u);
  gateway().terminate();
  // The size is taken after the call for drive 9, so the comparison below covers only the call
  // made once the gateway has stopped.
  const size_t before = chunks.size();
  EXPECT_EQ(RezIfExGetChunkDetails(_vdiskIdf{0, Layout::kRaid1}, chunks), 19u);
  EXPECT_EQ(chunks.size(), before);
  EXPECT_TRUE(log.has(LogCapture::error("Failed to get HCunks")));
}

}  // namespace
}  // namespace accesstest
