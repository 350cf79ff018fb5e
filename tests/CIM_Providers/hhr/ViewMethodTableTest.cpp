// Every method name of the controller, disk-drive and pool views, spelled
// as a client sends it, through its own view class: the routine it reaches
// and the value each routine result becomes; and the lines the listed
// views write around a call.
#include "tests/CIM_Providers/hhr/ViewTestSupport.h"

namespace hhrtest {
namespace {

using ViewMethodTables = ViewTest;

// The values a class gives the routine results 22, 23, 26 and 3 (any other
// failure).
struct Mapping {
  // Rows fill these four by position, so their order is part of the table: kControllerC{"5", "6",
  // "4", "4"} expects "5" for 22, "6" for 23 and "4" for both 26 and 3.
  const char* partitionOnDrive;
  const char* partitionInUse;
  const char* imageRefused;
  const char* other;
};
// The only group that tells all three special results apart; 26 becomes "7" here and falls in with
// the other failures everywhere else.
constexpr Mapping kControllerA{"5", "6", "7", "4"};
// Same values as kEveryFailure, but kept as a group of its own for controller methods, so either
// can change without moving the other's rows.
constexpr Mapping kControllerB{"4", "4", "4", "4"};
constexpr Mapping kControllerC{"5", "6", "4", "4"};
constexpr Mapping kEveryFailure{"4", "4", "4", "4"};
// Equal to kControllerC in value, yet used for the concrete pool's methods only.
constexpr Mapping kLogicalDrive{"5", "6", "4", "4"};

struct Row {
  // Also selects the target instance in the test below, so a row for a further view class needs a
  // branch there; without one it would be looked up as pool "0_1".
  const char* className;
  const char* method;
  Mapping mapping;
};

// The spelling is part of what is tested: each name is sent as written and must come back in the
// recorded call, so "GetFeatutreList" must not be tidied here alone. The mapping belongs to class
// and method together: GetVDPartition turns 22 into "5" on the concrete pool but into "4" on the
// source pool.
const Row kRows[] = {
    {"QEL_ControllerView", "CreateVD", kControllerA},
    {"QEL_ControllerView", "DeleteVD", kControllerA},
    {"QEL_ControllerView", "Rescan", kControllerA},
    {"QEL_ControllerView", "GetFeatutreList", kControllerA},
    {"QEL_ControllerView", "SetDefLDTaskPriority", kControllerA},
    {"QEL_ControllerView", "SetAlarmState", kControllerA},
    {"QEL_ControllerView", "SetAdvStat", kControllerA},
    {"QEL_ControllerView", "ResetAdvStat", kControllerA},
    {"QEL_ControllerView", "createFile", kControllerA},
    {"QEL_ControllerView", "createSequencedFiles", kControllerA},
    {"QEL_ControllerView", "deleteFile", kControllerA},
    {"QEL_ControllerView", "appendFile", kControllerA},
    {"QEL_ControllerView", "readFile", kControllerA},
    {"QEL_ControllerView", "listDirectory", kControllerA},
    {"QEL_ControllerView", "InstallOrUpgradeFirmware", kControllerA},
    {"QEL_ControllerView", "ClearConfig", kControllerA},
    {"QEL_ControllerView", "SetFunctionalMode", kControllerA},
    {"QEL_ControllerView", "UninitializeHardDriveSet", kControllerA},
    {"QEL_ControllerView", "ClearVandrellPool", kControllerA},
    {"QEL_ControllerView", "HasVandrellDirtyData", kControllerA},
    {"QEL_ControllerView", "SetVandrellFetchRate", kControllerA},
    {"QEL_ControllerView", "SetVandrellDirtyPageThreshold", kControllerA},
    {"QEL_ControllerView", "SetVandrellWrite", kControllerA},
    {"QEL_ControllerView", "setVandrellRWFactor", kControllerA},
    {"QEL_ControllerView", "setVandrellWriteDisableAll", kControllerA},
    {"QEL_ControllerView", "getMaxNumVandrellAssignedDrives", kControllerA},
    {"QEL_ControllerView", "protectHardDriveSet", kControllerA},
    {"QEL_ControllerView", "getNumVandrellAssignedDrives", kControllerA},
    {"QEL_ControllerView", "ClearControllerLog", kControllerA},
    {"QEL_ControllerView", "setGlobalPhysicalDevicesWriteCachePolicy", kControllerA},
    {"QEL_ControllerView", "setGlobalMaxSASPhyLinkRate", kControllerA},
    {"QEL_ControllerView", "RestoreConfig", kControllerA},
    {"QEL_ControllerView", "SetConnectorFunctionalMode", kControllerA},
    {"QEL_ControllerView", "DeleteMultipleVD", kControllerA},
    {"QEL_ControllerView", "GetControllerBaseCodeLog", kControllerB},
    {"QEL_ControllerView", "GetFile", kControllerB},
    {"QEL_ControllerView", "GetAdvanceStat", kControllerC},
    {"QEL_ControllerView", "schedule", kControllerC},
    {"QEL_DiskDriveView", "LocatePhysicalDisk", kEveryFailure},
    {"QEL_DiskDriveView", "ForceOffline", kEveryFailure},
    {"QEL_DiskDriveView", "InitializePD", kEveryFailure},
    {"QEL_DiskDriveView", "UninitializePD", kEveryFailure},
    {"QEL_DiskDriveView", "StartPDTask", kEveryFailure},
    {"QEL_DiskDriveView", "SetPDWriteCacheMode", kEveryFailure},
    {"QEL_DiskDriveView", "CreateJBOD", kEveryFailure},
    {"QEL_DiskDriveView", "DeleteJBOD", kEveryFailure},
    {"QEL_DiskDriveView", "SecureErase", kEveryFailure},
    {"QEL_DiskDriveView", "AddDriveToVandrellPool", kEveryFailure},
    {"QEL_DiskDriveView", "RemoveDriveFromVandrellPool", kEveryFailure},
    {"QEL_DiskDriveView", "upgradeSATADriveMicrocode", kEveryFailure},
    {"QEL_DiskDriveView", "upgradeSASDriveMicrocode", kEveryFailure},
    {"QEL_DiskDriveView", "GetPartition", kEveryFailure},
    {"QEL_ConcreteStoragePoolView", "GetVDPartition", kLogicalDrive},
    {"QEL_ConcreteStoragePoolView", "VerifyVD", kLogicalDrive},
    {"QEL_ConcreteStoragePoolView", "ModifyVD", kLogicalDrive},
    {"QEL_ConcreteStoragePoolView", "InitVD", kLogicalDrive},
    {"QEL_ConcreteStoragePoolView", "LocateVirtualDisk", kLogicalDrive},
    {"QEL_ConcreteStoragePoolView", "setVandrellBgCheck", kLogicalDrive},
    {"QEL_ConcreteStoragePoolView", "StartVandrellCoherency", kLogicalDrive},
    {"QEL_ConcreteStoragePoolView", "forceOnline", kLogicalDrive},
    // A failed partition list of a source pool is reported as failed.
    {"QEL_SourceStoragePoolView", "GetVDPartition", kEveryFailure},
};

// Each row runs five times, once per routine result. A pass sets the result the routine will give,
// invokes the method on a real instance, then checks both the value returned and the single call
// recorded.
TEST_F(ViewMethodTables, EveryNameReachesItsRoutineAndMapsItsResultsByItsGroup) {
  for (const Row& row : kRows) {
    // A std::string, so that the comparisons below compare text and not the addresses of literals.
    const std::string className = row.className;
    // Each on an instance its view has, by its enumerated path.
    CMPIObjectPath* target = className == "QEL_ControllerView"
                                 ? p->enumeratedPath(kNs, row.className, "CSName", "qelController_0")
                             : className == "QEL_DiskDriveView"         ? drive("0_0_1")
                             : className == "QEL_SourceStoragePoolView" ? pool(row.className, "0_64")
                                                                        : pool(row.className, "0_1");
    // drive() and pool() fall back to a path built from keys, but the controller lookup has no
    // such fallback; a null target ends the test here instead of reaching call().
    ASSERT_NE(target, nullptr) << className;
    // Success is "0" for every class, so it stands outside the mapping. The 3 represents the
    // failures that have no value of their own.
    const std::pair<uint32_t, const char*> results[] = {{0, "0"},
                                                        {22, row.mapping.partitionOnDrive},
                                                        {23, row.mapping.partitionInUse},
                                                        {26, row.mapping.imageRefused},
                                                        {3, row.mapping.other}};
    for (const auto& result : results) {
      const std::string label = className + " " + row.method + " " + std::to_string(result.first);
      // Must precede the call, and is repeated in each pass because the same method is expected to
      // give a different result every time.
      p->setRoutine(row.method, result.first, nullptr, nullptr, false);
      EXPECT_EQ(call(target, row.method), result.second) << label;
      const std::vector<std::string> calls = p->calls();
      // Exactly one call per pass: the method must reach its routine once, and nothing from an
      // earlier pass may still be in the record. It also guards calls[0] below.
      ASSERT_EQ(calls.size(), 1u) << label;
      // Position 0 makes this a prefix check. The closing dot ends the class name, so a longer
      // class name starting with the same letters would not match; the keys after it are left
      // unchecked.
      EXPECT_EQ(calls[0].find(std::string("execute ") + row.method + " on //" + localHost() + "/" + kNs + ":" +
                              className + "."),
                0u)
          << label << ": " << calls[0];
    }
  }
}

// The drive, pool and source-pool views write the lines of their own: the
// entry and exit at debug level, the line that announces the call, the
// pool's failure line, and the missing gateway at debug level.
TEST_F(ViewMethodTables, ListedViewsWriteTheirLinesAtTheirLevels) {
  // The tag must stand directly before the text and the newline directly after it, so a line
  // written at another level, or with more text at its end, does not count.
  const auto logged = [this](const char* tag, const std::string& text) {
    return log().find(std::string(tag) + text + "\n") != std::string::npos;
  };
  // Both tags are matched character by character, including the spaces that only the second one
  // has.
  constexpr const char* kDebug = ":LOG_DEBUG::";
  constexpr const char* kTrace = ":LOG_INFO :: ";
  struct Case {
    const char* className;
    const char* method;
    const char* traced;        // the class's name in its entry and exit lines
    const char* calledTag;
    const char* called;
    // The result the routine is set to give; it decides whether the exit and failure lines are
    // expected.
    uint32_t routine;
    bool exitLine;
    // Only null or not null matters: the check below searches for a fixed text, not for the one
    // given here.
    const char* failedLine;    // null: none expected
  };
  // The classes differ after a failure. With 6 the drive view leaves out its exit line and the
  // concrete pool writes its failure line instead, while the source pool still writes its exit
  // line. With 22, which has its own value "5", the concrete pool writes neither.
  const Case cases[] = {
      {"QEL_DiskDriveView", "LocatePhysicalDisk", "QELDiskDriveView", kTrace, "Metod in DiskDrive Called", 0, true,
       nullptr},
      {"QEL_DiskDriveView", "LocatePhysicalDisk", "QELDiskDriveView", kTrace, "Metod in DiskDrive Called", 6, false,
       nullptr},
      {"QEL_ConcreteStoragePoolView", "VerifyVD", "QELConcreteStoragePoolView", kDebug, "Method on VD is called", 0,
       true, nullptr},
      {"QEL_ConcreteStoragePoolView", "VerifyVD", "QELConcreteStoragePoolView", kDebug, "Method on VD is called", 6,
       false, "REZ Method Failed"},
      {"QEL_ConcreteStoragePoolView", "VerifyVD", "QELConcreteStoragePoolView", kDebug, "Method on VD is called", 22,
       false, nullptr},
      {"QEL_SourceStoragePoolView", "GetVDPartition", "QELSourceStoragePoolView", kDebug, "GetVDChunk called", 0, true,
       nullptr},
      {"QEL_SourceStoragePoolView", "GetVDPartition", "QELSourceStoragePoolView", kDebug, "GetVDChunk called", 6, true,
       nullptr},
  };
  // Some cases expect a line to be absent that an earlier case expects to be present, so the
  // checks depend on log() covering the current case alone.
  for (const Case& c : cases) {
    const std::string label = std::string(c.className) + " " + std::to_string(c.routine);
    const bool isDrive = c.className == std::string("QEL_DiskDriveView");
    p->setRoutine(c.method, c.routine, nullptr, nullptr, false);
    const bool isSource = c.className == std::string("QEL_SourceStoragePoolView");
    // The returned value is ignored, since the test above covers the mappings; only the lines
    // written matter here.
    call(isDrive ? drive("0_0_1") : pool(c.className, isSource ? "0_64" : "0_1"), c.method);
    p->calls();
    EXPECT_TRUE(logged(kDebug, std::string(c.traced) + "::InvokeMethod Enter")) << label << "\n" << log();
    EXPECT_TRUE(logged(c.calledTag, c.called)) << label << "\n" << log();
    // Compared with the expected flag, so an exit line that should not be there fails as well as a
    // missing one.
    EXPECT_EQ(logged(kDebug, std::string(c.traced) + "::InvokeMethod Exit"), c.exitLine) << label << "\n" << log();
    EXPECT_EQ(logged(kDebug, "REZ Method Failed"), c.failedLine != nullptr) << label << "\n" << log();
  }
  // Without the storage gateway: 4, and the line at debug level.
  p->setDoubles(false, true);
  // The value alone proves little, as a failing routine also gives "4" on a drive. The logged line
  // and the empty call record below show that the method stopped before reaching any routine.
  EXPECT_EQ(call(drive("0_0_1"), "LocatePhysicalDisk"), "4");
  EXPECT_TRUE(logged(kDebug, "Failed to get REZ instance")) << log();
  EXPECT_TRUE(p->calls().empty());
}

}  // namespace
}  // namespace hhrtest
