// The logical-drive task, state and extent methods through the gateway's
// dispatch, over a recording library on the simulated controllers: what each
// call reaches the library with, the refusals that reach nothing, and the
// extent list.
#include <functional>

#include "CIM_Providers/access/routines/LogicalDriveRoutines.h"
#include "CIM_Providers/access/wrappers/LogicalDriveWrappers.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/System.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"
#include "tests/CIM_Providers/access/wrappers/RecordingGatewayFixture.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;
using Layout = rezsim::SimRichLayout;
// Fills the address fields a lookup does not select by. The logical-drive lookups below set only
// the first and third fields, the disk lookup the first, fourth and fifth; the sixth field takes a
// 64-bit filler of its own.
constexpr unsigned long long kUnset = 0x7fffffff;

// A null id gives a path with no key at all, which the routines answer with 13, whereas a key that
// is present but malformed, such as "0_x", is answered with 4.
CIMObjectPath poolPath(const char* id) {
  std::vector<CIMProperty> keys;
  if (id != nullptr) keys.push_back(keyOf("SPInstanceID", id));
  return CIMObjectPath("host1", "root/kyv/qel/smi_15", "QEL_ConcreteStoragePoolView", keys);
}

CIMProperty uint16Argument(const char* name, unsigned short value) {
  return CIMProperty(name, CIMValue<unsigned short>(value, false, false), false, PDT_UINT16, false);
}
CIMProperty boolArgument(const char* name, bool value) {
  return CIMProperty(name, CIMValue<bool>(value, false, false), false, PDT_BOOLEAN, false);
}
// Lets a case send the right digits under the wrong type: "2" as a string must be refused where a
// uint16 is expected, not converted.
CIMProperty textArgument(const char* name, const char* value) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), false, PDT_STRING, false);
}

class RoutineTest : public RecordingGatewayTest {
 protected:
  // Goes through the gateway's dispatch instead of calling the routine directly, so reading the
  // key, reading the arguments and choosing the routine are all part of what a case checks.
  uint32_t call(const char* method, const char* id, std::vector<CIMProperty> arguments, CIMMethodParam& out) {
    CIMMethodParam in;
    for (const CIMProperty& argument : arguments) in.addArgument(argument);
    return gateway().execute(poolPath(id), method, in, out);
  }
};

TEST_F(RoutineTest, TaskAndStateMethodsReachTheLibraryWithTheirArguments) {
  // A case with a null operation is a refusal. Otherwise sent holds the values the library must
  // record, in order, after the controller and logical drive, which are checked separately.
  struct Case {
    const char* method;
    const char* id;
    std::vector<CIMProperty> arguments;
    uint32_t result;
    const char* operation;  // null: nothing reaches the library
    std::vector<long> sent;
  };
  // InitVD needs both its arguments, while forceOnline needs only the state: a missing command or
  // option is sent as 0, but one of the wrong type is refused, not defaulted. LocateVirtualDisk
  // inverts its flag, so true reaches the library as 0 and false as 1. With neither key nor
  // argument it answers 4 and not 13, which fixes the order of its checks: the argument comes
  // before the key.
  const Case cases[] = {
      {"InitVD", "0_2", {uint16Argument("InitFlag", 1), uint16Argument("TaskPriority", 2)}, 0,
       "initializeLogicalDrive", {1, 2}},
      {"InitVD", "0_2", {uint16Argument("InitFlag", 1)}, 4, nullptr, {}},
      {"InitVD", "0_2", {uint16Argument("InitFlag", 0), textArgument("TaskPriority", "2")}, 4, nullptr, {}},
      {"InitVD", nullptr, {uint16Argument("InitFlag", 0), uint16Argument("TaskPriority", 2)}, 13, nullptr, {}},
      {"InitVD", "0_x", {uint16Argument("InitFlag", 0), uint16Argument("TaskPriority", 2)}, 4, nullptr, {}},
      {"VerifyVD", "0_1", {boolArgument("bFix", false)}, 0, "synchronizeLogicalDrive", {0}},
      {"VerifyVD", "0_1", {boolArgument("bFix", true)}, 0, "synchronizeLogicalDrive", {1}},
      {"VerifyVD", "0_1", {}, 4, nullptr, {}},
      {"VerifyVD", nullptr, {boolArgument("bFix", true)}, 13, nullptr, {}},
      {"forceOnline", "0_1", {uint16Argument("ForceOnlineState", 3)}, 0, "setLogicalDriveState", {3, 0, 0}},
      {"forceOnline", "0_1",
       {uint16Argument("ForceOnlineState", 3), uint16Argument("ForceOnlineCommand", 1),
        uint16Argument("ForceOnlineOptions", 4)},
       0, "setLogicalDriveState", {3, 1, 4}},
      {"forceOnline", "0_1", {uint16Argument("ForceOnlineCommand", 1)}, 4, nullptr, {}},
      {"forceOnline", "0_1", {uint16Argument("ForceOnlineState", 3), textArgument("ForceOnlineOptions", "4")}, 4,
       nullptr, {}},
      {"forceOnline", nullptr, {uint16Argument("ForceOnlineState", 3)}, 13, nullptr, {}},
      {"LocateVirtualDisk", "0_1", {boolArgument("locateIN", true)}, 0, "identifyDevice", {0}},
      {"LocateVirtualDisk", "0_1", {boolArgument("locateIN", false)}, 0, "identifyDevice", {1}},
      {"LocateVirtualDisk", nullptr, {}, 4, nullptr, {}},
      {"LocateVirtualDisk", nullptr, {boolArgument("locateIN", true)}, 13, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + (c.id != nullptr ? c.id : "(no key)"));
    // The recording outlives a case, so without clearing it a refused case would find the calls of
    // the case before it.
    library_.calls.clear();
    library_.lastArguments.clear();
    CIMMethodParam out;
    EXPECT_EQ(call(c.method, c.id, c.arguments, out), c.result);
    // Holds for the successes as well as the refusals: these methods answer through their return
    // value alone.
    EXPECT_EQ(out.getArgumentCount(), 0u);
    if (c.operation == nullptr) {
      EXPECT_TRUE(library_.calls.empty());
      continue;
    }
    // Initialising reloads the configuration first to check the drive.
    const RecordingLibrary::Call& sent = library_.calls.back();
    ASSERT_EQ(sent.operation, c.operation);
    // The operation under test must come last, and only configuration reloads may precede it.
    // Writing i + 1 < size() keeps the bound from wrapping, as size() - 1 would on an empty list.
    for (size_t i = 0; i + 1 < library_.calls.size(); ++i) EXPECT_EQ(library_.calls[i].operation, "getSystemConfig");
    EXPECT_EQ(sent.controller, 0u);
    // Takes the drive number from the third character of the id, so "0_2" gives 2. This works only
    // while the ids in the table have one digit on each side of the underscore.
    EXPECT_EQ(sent.logicalDrive, static_cast<unsigned long long>(c.id[2] - '0'));
    EXPECT_EQ(library_.lastArguments, c.sent);
  }
}

TEST_F(RoutineTest, LibraryFailuresAndRefusedDrivesPassThroughUnchanged) {
  // From here the library fails its operations, and each routine must hand that failure on as 6
  // instead of turning it into a code of its own.
  library_.answer = RecordingLibrary::Answer::Failure;
  CIMMethodParam out;
  EXPECT_EQ(call("VerifyVD", "0_1", {boolArgument("bFix", false)}, out), 6u);
  EXPECT_EQ(call("forceOnline", "0_1", {uint16Argument("ForceOnlineState", 3)}, out), 6u);
  EXPECT_TRUE(log.has(LogCapture::debug("Return failure from RezifExForceOnlineLogicalDrive")));
  EXPECT_EQ(call("LocateVirtualDisk", "0_1", {boolArgument("locateIN", true)}, out), 6u);
  EXPECT_TRUE(log.has(LogCapture::debug("LOCATE: Failed!")));

  // Clearing a drive the host has mounted is refused before the library.
  library_.answer = RecordingLibrary::Answer::Success;
  // The mount point is set from the reload hook because initialising reloads the configuration
  // before it checks the drive; this way the mark is on the drive that the check looks at.
  library_.afterReload = [](QelLib& library) {
    auto* drive = dynamic_cast<LogicalDrive*>(library.getAdapter(0)->getObject(
        Addr(0, kUnset, Layout::kRaid1, kUnset, kUnset, 0x7fffffffffffffffULL, kUnset, kUnset)));
    // A fatal assertion returns only from the lambda, not from the test. It still keeps the next
    // line from writing through a null pointer.
    ASSERT_NE(drive, nullptr);
    std::snprintf(drive->unixmountpoint.get(), LogicalDrive::kUnixMountPointSize, "%s", "/srv");
  };
  // Drops the three failed calls above, so that the operations examined below belong to this
  // InitVD alone.
  library_.calls.clear();
  EXPECT_EQ(call("InitVD", "0_1", {uint16Argument("InitFlag", static_cast<unsigned short>(kInitClear)), uint16Argument("TaskPriority", 1)}, out),
            23u);
  // The list need not be empty, since the reload itself may be recorded; what must be absent is
  // the initialisation.
  for (const std::string& operation : library_.operations()) EXPECT_NE(operation, "initializeLogicalDrive");
  EXPECT_EQ(out.getArgumentCount(), 0u);
}

TEST_F(RoutineTest, TheExtentListGivesOneStorageExtentPerChunkInTheRequestsNamespace) {
  CIMMethodParam out;
  ASSERT_EQ(call("GetVDPartition", "0_1", {}, out), 0u);
  ASSERT_EQ(out.getArgumentCount(), 1u);
  const CIMProperty partition = out.getArgument(0);
  EXPECT_EQ(partition.getName(), "Partition");
  EXPECT_EQ(partition.getType(), PDT_INSTANCE_ARRAY);
  const std::vector<CIMInstance>& extents = partition.instanceValue().m_data;
  // The expected number of extents comes from the drive in the controller's own model, not from a
  // fixed number, so the test follows the scenario's layout.
  auto* mirror = dynamic_cast<LogicalDrive*>(controller(0)->getObject(
      Addr(0, kUnset, Layout::kRaid1, kUnset, kUnset, 0x7fffffffffffffffULL, kUnset, kUnset)));
  ASSERT_NE(mirror, nullptr);
  ASSERT_EQ(extents.size(), mirror->enumerateChunks().size());
  // Without this, an empty list would match a drive with no chunks and the loop below would check
  // nothing.
  ASSERT_FALSE(extents.empty());
  for (CIMInstance extent : extents) {
    const CIMObjectPath path = extent.getPath();
    EXPECT_EQ(path.getClassName(), "QEL_StorageExtent");
    // Host and namespace must be those that poolPath put in the request.
    EXPECT_EQ(path.getHostName(), "host1");
    EXPECT_EQ(path.getNameSpace(), "root/kyv/qel/smi_15");
    ASSERT_NE(extent.getPropertyByName("PoolId"), nullptr);
  }

  struct Refusal {
    const char* id;
    uint32_t result;
  };
  // Three different refusals: "0_9" is well formed but names no drive (10), a null id leaves out
  // the key (13), and "0_1_2" has one field too many (4).
  for (const Refusal& r : {Refusal{"0_9", 10}, Refusal{nullptr, 13}, Refusal{"0_1_2", 4}}) {
    CIMMethodParam refused;
    EXPECT_EQ(call("GetVDPartition", r.id, {}, refused), r.result);
    EXPECT_EQ(refused.getArgumentCount(), 0u);
  }
  // Comes last because the gateway is unusable for the rest of the test; the request that
  // succeeded at the top now answers 19.
  gateway().terminate();
  CIMMethodParam failed;
  EXPECT_EQ(call("GetVDPartition", "0_1", {}, failed), 19u);
  EXPECT_EQ(failed.getArgumentCount(), 0u);
}

TEST_F(RoutineTest, TheDriveExtentListGivesItsChunksThenItsFreeSegments) {
  // Disk ids have three fields, controller, channel and device, under a key of their own, so the
  // fixture's call(), which builds pool paths, does not serve here.
  auto devicePath = [](const char* id) {
    std::vector<CIMProperty> keys;
    if (id != nullptr) keys.push_back(keyOf("DDDeviceID", id));
    return CIMObjectPath("host1", "root/kyv/qel/smi_15", "QEL_DiskDriveView", keys);
  };
  CIMMethodParam out;
  ASSERT_EQ(gateway().execute(devicePath("0_0_0"), "GetPartition", CIMMethodParam(), out), 0u);
  ASSERT_EQ(out.getArgumentCount(), 1u);
  std::vector<CIMInstance> extents = out.getArgument(0).instanceValue().m_data;
  auto* drive = dynamic_cast<HardDrive*>(library_.getSystem()->getObject(
      Addr(0, kUnset, kUnset, 0, 0, 0x7fffffffffffffffULL, kUnset, kUnset)));
  ASSERT_NE(drive, nullptr);
  const size_t chunks = drive->getChunkVector().size();
  ASSERT_GT(chunks, 0u);
  // Requires at least one extent beyond the chunks; otherwise the free-segment checks in the loop
  // would never run.
  ASSERT_GT(extents.size(), chunks) << "the drive has free space";
  size_t used = 0;
  for (size_t i = 0; i < extents.size(); ++i) {
    CIMInstance& extent = extents[i];
    EXPECT_EQ(extent.getPath().getClassName(), "QEL_StorageExtent");
    if (extent.getPropertyByName("PoolId") != nullptr) ++used;
    // Relies on the order of the list: with three chunks, extents 0 to 2 are skipped here and
    // those from 3 on must be free segments.
    if (i < chunks) continue;
    // The free segments: type 2, no logical drive, position and size unset.
    EXPECT_EQ(extent.getPropertyByName("PoolId"), nullptr);
    EXPECT_EQ(extent.getPropertyByName("ChunkType")->uint16Value().m_data.at(0), 2);
    EXPECT_EQ(extent.getPropertyByName("GroupNum")->uint16Value().m_data.at(0), 0xffff);
    EXPECT_EQ(extent.getPropertyByName("GroupSize")->uint16Value().m_data.at(0), 0xffff);
  }
  // Not each chunk has to name a logical drive, so the test asks for at least one and does not
  // compare with the chunk count.
  EXPECT_GT(used, 0u) << "chunks that logical drives use name them";

  struct Refusal {
    const char* id;
    uint32_t result;
  };
  for (const Refusal& r : {Refusal{"0_5_9", 10}, Refusal{nullptr, 13}, Refusal{"0_0", 4}}) {
    CIMMethodParam refused;
    EXPECT_EQ(gateway().execute(devicePath(r.id), "GetPartition", CIMMethodParam(), refused), r.result);
    EXPECT_EQ(refused.getArgumentCount(), 0u);
  }
}

}  // namespace
}  // namespace accesstest

namespace accesstest {
namespace {

// Over the simulated controllers themselves: the task an initialisation
// starts shows as a job once the jobs are refreshed.
class SimulatedRoutineTest : public GatewayTest {
 protected:
  SimulatedRoutineTest() : GatewayTest(STORLIB_NS::rezsim::simRichScenario(STORLIB_NS::rezsim::SimRichProfile::Classic)) {
    // A non-fatal check, because GoogleTest's fatal assertions cannot be used in a constructor.
    EXPECT_EQ(gateway().initialize(true, true, false, false), 0u) << errorLog();
  }
};

TEST_F(SimulatedRoutineTest, AnInitialisationShowsAsAJobAfterTheJobsRefresh) {
  // The controller's jobs stand still, as a real clear runs for minutes: the
  // simulated one ends after a second of the clock, which a busy machine can
  // spend between the call and the refresh.
  controllers_.simulator().locked([&] { controllers_.simulator().controller(0).jobs().setHeld(true); });
  // Counted once the jobs are held, so that none already running can end between the two counts
  // and hide the new one.
  const size_t jobsBefore = countOf(readingSide(), QEL_OBJ_JOB);
  CIMMethodParam in;
  in.addArgument(uint16Argument("InitFlag", static_cast<unsigned short>(kInitClear)));
  in.addArgument(uint16Argument("TaskPriority", 1));
  CIMMethodParam out;
  ASSERT_EQ(gateway().execute(poolPath("0_1"), "InitVD", in, out), 0u) << errorLog();
  // The new job is looked for on the reading side only after this refresh, which must itself
  // succeed.
  EXPECT_EQ(refresh(true), 0u);
  EXPECT_EQ(countOf(readingSide(), QEL_OBJ_JOB), jobsBefore + 1);
}

}  // namespace
}  // namespace accesstest
