// The spare configuration service's methods through the gateway's dispatch
// over a mirror made on simulated drives: spares assigned and released as
// global or dedicated ones, parity checked or repaired on the logical drive
// that holds the target extent, and every refusal reaching no library call.
#include "CIM_Providers/access/creation/ParityRoutines.h"
#include "CIM_Providers/access/wrappers/WrapperShape.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "tests/CIM_Providers/access/creation/CreationFixture.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;



// The suffix is text, not a number, so that a test can send "00" as well as "0": AssignSpares
// compares the controller as text and refuses "00", while CheckParityConsistency accepts it.
CIMObjectPath spareService(const std::string& suffix) {
  return CIMObjectPath("host1", kNs, "QEL_SpareConfigurationService", {keyOf("Name", "SpareConfigService_" + suffix)});
}
// The DeviceID reads controller, channel, device, so "0_0_2" is device 2 on channel 0 of
// controller 0. A fourth part, as in "0_0_3_4096", still leads to drive 3.
CIMObjectPath extentRef(const std::string& deviceId) {
  return CIMObjectPath("host1", kNs, "QEL_StorageExtent", {keyOf("DeviceID", deviceId)});
}
CIMProperty extentsArg(const std::vector<CIMObjectPath>& paths) {
  return CIMProperty("InExtents", CIMValue<CIMObjectPath>(paths, true, false), false, PDT_REFERENCE_ARRAY, false);
}
// Used for InPool as well as for RedundancySet: the calls go by the InstanceID key, and a pool
// given with another key instead is refused.
CIMProperty setArg(const char* name, const std::string& instanceId) {
  return refArg(name, {CIMObjectPath("host1", kNs, "QEL_StorageRedundancySet", {keyOf("InstanceID", instanceId)})});
}
// A reference marked null, which is not the same as one that is not null but holds no path:
// UnassignSpares takes a null InPool as no pool given, and refuses the empty one with 4.
CIMProperty nullRef(const char* name) {
  return CIMProperty(name, CIMValue<CIMObjectPath>(std::vector<CIMObjectPath>{}, false, true), false, PDT_REFERENCE,
                     false);
}

// The mirror sits on drives 0 and 1, which leaves 2 and 3 free to become spares. Requests go
// through call(), and the tests then compare what the recording library was asked to do. Roles
// appear in the tree only when a test puts them there through afterReload.
class SpareAndParity : public EngineTest {
 protected:
  SpareAndParity() : EngineTest({4 * kGiB, 4 * kGiB, 4 * kGiB, 4 * kGiB}) {
    profile();
    mirror_ = createForReal("RAID 1", {0, 1}, 512 * kMiB, "mirror");
    profile();
  }
  void profile() {
    QelAdapter* a = adapter();
    for (FeatureEnum f : {featRaid1, featCacheSupport, feat64BitLBA, featMixedArrays}) a->setFeature(f, 1);
    a->maxTopLevelLogicalDrives = 16;
  }
  uint32_t call(const CIMObjectPath& path, const char* method, const std::vector<CIMProperty>& arguments) {
    CIMMethodParam in;
    for (const CIMProperty& a : arguments) in.addArgument(a);
    CIMMethodParam out;
    const uint32_t result = gateway().execute(path, method, in, out);
    // Holds for successes and refusals alike: these methods answer by their return code and hand
    // back no output arguments.
    EXPECT_EQ(out.getArgumentCount(), 0u);
    return result;
  }
  // Keeps the order of the calls but drops their other details, so the logical drive and the last
  // arguments have to be checked separately.
  std::vector<std::pair<std::string, unsigned long long>> operationsAndDevices() const {
    std::vector<std::pair<std::string, unsigned long long>> out;
    for (const auto& c : library_.calls) out.emplace_back(c.operation, c.device);
    return out;
  }
  // The extent id of the mirror's chunk on drive 0, as the drive's chunk
  // listing names it.
  std::string mirrorExtentId() {
    CIMMethodParam out;
    CIMObjectPath drive("host1", kNs, "QEL_DiskDriveView", {keyOf("DDDeviceID", "0_0_0")});
    EXPECT_EQ(gateway().execute(drive, "GetPartition", CIMMethodParam(), out), 0u);
    CIMProperty chunks = out.getArgument(0);
    for (CIMInstance& chunk : chunks.mutableInstanceValue().m_data) {
      // Drive 0 carries no logical drive but the mirror, so the first chunk with a PoolId belongs
      // to it. Chunks without that property are passed over.
      if (chunk.getPropertyByName("PoolId") == nullptr) continue;
      return firstString(*chunk.getPropertyByName("DeviceID"));
    }
    // ADD_FAILURE marks the test as failed and lets it run on. The fatal ASSERT macros need a
    // function that returns void, so they cannot be used here.
    ADD_FAILURE() << "no chunk of the mirror";
    return "";
  }
  // The tree read again, as the next call's checks read it.
  void readTreeAgain() {
    // The lock is held while the tree is replaced and is released on return. The recorded calls
    // are cleared last, so this read is not counted among those of the next request.
    StorlibGuardLock guard;
    library_.getSystemConfig();
    library_.calls.clear();
  }
  unsigned long mirror_ = 0;
};

TEST_F(SpareAndParity, SparesAreAssignedAndReleasedGlobalOrDedicated) {
  // The set id is the controller followed by the logical drive, so this names the set of the
  // mirror on controller 0. The pool id used for InPool below has the same two numbers without the
  // prefix.
  const std::string dedicated = "RedundancySet_0_" + std::to_string(mirror_);
  ASSERT_EQ(call(spareService("0"), "AssignSpares",
                 {extentsArg({extentRef("0_0_2"), extentRef("0_0_3_4096")}), setArg("RedundancySet", "GlobalRedundancySet_0")}),
            0u);
  using Calls = std::vector<std::pair<std::string, unsigned long long>>;
  // The library's tree is read again after the change, and once more by the
  // dispatch before the refresh queued after a call that answered 0, so that
  // the refresh shows the new spares.
  const Calls::value_type reread{"getSystemConfig", 0x7fffffff};
  EXPECT_EQ(operationsAndDevices(), (Calls{{"createGlobalHotSpare", 2}, {"createGlobalHotSpare", 3}, reread, reread}));
  library_.calls.clear();
  // Drive 2 was made a global spare just above, yet this is accepted, because the checks go by the
  // tree and the tree still shows no role for it. Once drive 3 is listed as global, the same kind
  // of request for it is refused at the end of this test.
  ASSERT_EQ(call(spareService("0"), "AssignSpares", {extentsArg({extentRef("0_0_2")}), setArg("RedundancySet", dedicated)}),
            0u);
  EXPECT_EQ(operationsAndDevices(), (Calls{{"createAssignedHotSpare", 2}, reread, reread}));
  // The logical drive that the spare is dedicated to goes to the library as the one extra
  // argument.
  EXPECT_EQ(library_.lastArguments, std::vector<long>{static_cast<long>(mirror_)});

  // The recording library sent nothing: the tree holds the roles the
  // controller would now list, 0_0_2 dedicated to the mirror and 0_0_3
  // global.
  const unsigned long mirror = mirror_;
  // The hook runs after each reload, not just the first, so both roles come back after every
  // release below. That is why drive 3 still counts as a global spare after deleteHotSpare was
  // sent for it. The mirror's number is captured by value, so the hook does not depend on the
  // fixture object.
  library_.afterReload = [mirror](QelLib& library) {
    markGlobalSpare(library, driveAddress(_pdiskIdf{0, 0, 3}));
    RaidObject* logical = library.getSystem()->getObject(logicalDriveAddress(_vdiskIdf{0, static_cast<int>(mirror)}));
    treeDriveAt(library, driveAddress(_pdiskIdf{0, 0, 2}))->addAssignedLogical(static_cast<LogicalDrive*>(logical));
  };
  readTreeAgain();
  // Without InPool the global role is the one released. With InPool, as in the next request, it is
  // the role dedicated to that pool's logical drive, and a different library call is made.
  ASSERT_EQ(call(spareService("0"), "UnassignSpares", {extentsArg({extentRef("0_0_3")})}), 0u);
  EXPECT_EQ(operationsAndDevices(), (Calls{{"deleteHotSpare", 3}, reread, reread}));
  library_.calls.clear();
  ASSERT_EQ(call(spareService("0"), "UnassignSpares",
                 {extentsArg({extentRef("0_0_2")}), setArg("InPool", "0_" + std::to_string(mirror_))}),
            0u);
  EXPECT_EQ(operationsAndDevices(), (Calls{{"deleteAssignedHotSpare", 2}, reread, reread}));
  library_.calls.clear();
  EXPECT_EQ(call(spareService("0"), "UnassignSpares", {nullRef("InPool")}), 0u);
  EXPECT_EQ(operationsAndDevices(), (Calls{reread})) << "no drive named: only the dispatch's read";

  // A list with one drive that does not hold the role named changes none,
  // in either order.
  const std::vector<std::vector<CIMProperty>> mixed = {
      {extentsArg({extentRef("0_0_3"), extentRef("0_0_2")})},
      {extentsArg({extentRef("0_0_2"), extentRef("0_0_3")})},
      {extentsArg({extentRef("0_0_2"), extentRef("0_0_3")}), setArg("InPool", "0_" + std::to_string(mirror_))},
      {extentsArg({extentRef("0_0_3"), extentRef("0_0_2")}), setArg("InPool", "0_" + std::to_string(mirror_))}};
  // Each list pairs a drive that holds the role with one that does not. Without InPool the odd one
  // out is drive 2, which is dedicated; with InPool it is drive 3, which is global. Trying both
  // orders shows that the whole list is checked before the first drive is changed.
  for (const std::vector<CIMProperty>& arguments : mixed) {
    library_.calls.clear();
    // 6 answers a request whose arguments are well formed but which the drives' roles or the
    // controller rule out. Arguments that cannot be accepted in themselves get 4, as the refusal
    // table further down shows.
    EXPECT_EQ(call(spareService("0"), "UnassignSpares", arguments), 6u);
    EXPECT_EQ(operationsAndDevices(), Calls{});
  }
  library_.calls.clear();
  EXPECT_EQ(call(spareService("0"), "AssignSpares", {extentsArg({extentRef("0_0_2"), extentRef("0_0_3")}), setArg("RedundancySet", dedicated)}),
            6u);
  EXPECT_EQ(operationsAndDevices(), Calls{}) << "0_0_3 is a global spare";
}

// When the controller refuses a drive that passed the checks, the drives
// changed before it get their old role back, and the rest are not asked.
TEST_F(SpareAndParity, AControllerRefusalTakesBackTheDrivesChangedBeforeIt) {
  using Calls = std::vector<std::pair<std::string, unsigned long long>>;
  const Calls::value_type reread{"getSystemConfig", 0x7fffffff};
  int seen = 0;
  // Sets the answer for the library call under way. Only the second call counted fails, so the
  // first drive is changed, the second is refused, and the calls that restore the first succeed.
  library_.duringCall = [&] {
    library_.answer = ++seen == 2 ? RecordingLibrary::Answer::Failure : RecordingLibrary::Answer::Success;
  };
  EXPECT_EQ(call(spareService("0"), "AssignSpares",
                 {extentsArg({extentRef("0_0_2"), extentRef("0_0_3")}), setArg("RedundancySet", "GlobalRedundancySet_0")}),
            6u);
  // Drive 2 is made a spare, drive 3 is refused, the tree is read, drive 2 is released and the
  // tree is read again. Both reads belong to the method itself, since the dispatch adds its own
  // only after an answer of 0.
  EXPECT_EQ(operationsAndDevices(), (Calls{{"createGlobalHotSpare", 2}, {"createGlobalHotSpare", 3}, reread,
                                           {"deleteHotSpare", 2}, reread}));

  library_.afterReload = [](QelLib& library) {
    for (int device : {2, 3}) markGlobalSpare(library, driveAddress(_pdiskIdf{0, 0, device}));
  };
  readTreeAgain();
  library_.calls.clear();
  // The count is already past 2 from the first request, so without this reset no call would fail
  // and the release would simply succeed. It follows the reread so that the count starts with the
  // request itself.
  seen = 0;
  EXPECT_EQ(call(spareService("0"), "UnassignSpares", {extentsArg({extentRef("0_0_2"), extentRef("0_0_3")})}), 6u);
  // The mirror image of the sequence above: the release of drive 2 is taken back by making it a
  // global spare again.
  EXPECT_EQ(operationsAndDevices(), (Calls{{"deleteHotSpare", 2}, {"deleteHotSpare", 3}, reread,
                                           {"createGlobalHotSpare", 2}, reread}));
}

TEST_F(SpareAndParity, SpareRefusalsTouchNoDrive) {
  struct Case {
    const char* what;
    const char* method;
    std::string service;
    std::vector<CIMProperty> arguments;
    // Null where only the return code and the absence of library calls are checked.
    const char* logged;  // error text
  };
  const CIMProperty global = setArg("RedundancySet", "GlobalRedundancySet_0");
  const CIMObjectPath keyless("host1", kNs, "QEL_StorageExtent", {});
  // Where the faulty extent stands between good ones, the drive before it must stay untouched too,
  // which shows that the list is read to its end before anything is sent.
  const Case cases[] = {
      {"no redundancy set", "AssignSpares", "0", {extentsArg({extentRef("0_0_2")})}, nullptr},
      {"null redundancy set", "AssignSpares", "0", {extentsArg({extentRef("0_0_2")}), nullRef("RedundancySet")}, nullptr},
      {"dedicated set of another controller", "AssignSpares", "0",
       {extentsArg({extentRef("0_0_2")}), setArg("RedundancySet", "RedundancySet_1_3")},
       "Invalid RedundancySet passed, belongs to different controller"},
      {"global set of another controller", "AssignSpares", "0",
       {extentsArg({extentRef("0_0_2")}), setArg("RedundancySet", "GlobalRedundancySet_1")},
       "Invalid RedundancySet passed, GlobalRedundancySet_1 is not the global set of controller 0"},
      {"global set of no controller", "AssignSpares", "0",
       {extentsArg({extentRef("0_0_2")}), setArg("RedundancySet", "GlobalRedundancySet_99")},
       "Invalid RedundancySet passed, GlobalRedundancySet_99 is not the global set of controller 0"},
      {"a set of no kind", "AssignSpares", "0", {extentsArg({extentRef("0_0_2")}), setArg("RedundancySet", "Pool_0_0")},
       "Invalid RedundancySet passed, Pool_0_0 names no redundancy set"},
      {"second extent without DeviceID", "AssignSpares", "0",
       {extentsArg({extentRef("0_0_2"), CIMObjectPath("host1", kNs, "QEL_StorageExtent", {keyOf("Other", "x")}),
                    extentRef("0_0_3")}),
        global},
       "Invalid Inextent Passed, No DeviceID"},
      {"01 is not 0", "AssignSpares", "00",
       {extentsArg({extentRef("0_0_2")}), setArg("RedundancySet", "GlobalRedundancySet_00")},
       "RezifExAssignSpare :: Invalid Parameter, Extent Controller ID : 0, Service Controller ID : 00 does not match"},
      {"non-numeric channel", "AssignSpares", "0", {extentsArg({extentRef("0_x_2")}), global}, nullptr},
      {"extents as text", "AssignSpares", "0", {textsArg("InExtents", {"0_0_2"}), global},
       "User passed InExtents is Invalid data type.String array is expected"},
      {"pool of another controller", "UnassignSpares", "0", {extentsArg({extentRef("0_0_2")}), setArg("InPool", "1_2")},
       nullptr},
      {"pool 0_abc", "UnassignSpares", "0", {extentsArg({extentRef("0_0_2")}), setArg("InPool", "0_abc")}, nullptr},
      {"pool without InstanceID", "UnassignSpares", "0",
       {extentsArg({extentRef("0_0_2")}),
        refArg("InPool", {CIMObjectPath("host1", kNs, "QEL_ConcreteStoragePool", {keyOf("PoolID", "0_2")})})},
       nullptr},
      {"pool reference holding no path", "UnassignSpares", "0",
       {extentsArg({extentRef("0_0_2")}),
        CIMProperty("InPool", CIMValue<CIMObjectPath>(std::vector<CIMObjectPath>{}, false, false), false,
                    PDT_REFERENCE, false)},
       "RezifExUnassignSpare :: Invalid Parameter, InPool holds no pool"},
      {"keyless extent among others", "UnassignSpares", "0",
       {extentsArg({extentRef("0_0_2"), keyless, extentRef("0_0_3")})},
       "RezifExUnassignSpare :: Invalid Storage Extent Passed, Extent has no key properties."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.reset();
    library_.calls.clear();
    EXPECT_EQ(call(spareService(c.service), c.method, c.arguments), 4u);
    if (c.logged != nullptr) {
      EXPECT_TRUE(log.has(LogCapture::error(c.logged)));
    }
    // Not even the dispatch's read of the tree is made for these refusals.
    EXPECT_TRUE(library_.calls.empty());
  }
  // Stands outside the table because the loop builds each service path from a suffix, and so
  // cannot leave the Name key out.
  EXPECT_EQ(call(CIMObjectPath("host1", kNs, "QEL_SpareConfigurationService", {}), "AssignSpares",
                 {extentsArg({extentRef("0_0_2")}), global}),
            4u);
  EXPECT_TRUE(log.has(LogCapture::error("RezifExAssignSpare :: ObjectPath passed does not contain key Name")));
}

TEST_F(SpareAndParity, ParityIsCheckedOrRepairedOnTheTargetsLogicalDrive) {
  const std::string extent = mirrorExtentId();
  // DeviceID names the drive and InstanceID the chunk on it. The chunk is what leads to the
  // logical drive whose parity is handled.
  const CIMObjectPath target("host1", kNs, "QEL_StorageExtent",
                             {keyOf("DeviceID", "0_0_0"), keyOf("InstanceID", extent)});
  library_.calls.clear();
  ASSERT_EQ(call(spareService("0"), "RepairParity", {refArg("Target", {target})}), 0u);
  // Looking at the last call also requires that no tree read follows the synchronize, unlike the
  // spare methods, which read the tree again after a change.
  ASSERT_EQ(library_.calls.back().operation, "synchronizeLogicalDrive");
  EXPECT_EQ(library_.calls.back().logicalDrive, mirror_);
  // The single argument separates the two methods, which share one library call: 1 repairs, and 0,
  // expected below for CheckParityConsistency, only checks.
  EXPECT_EQ(library_.lastArguments, std::vector<long>{1});
  // Controllers compare as numbers here: 00 is 0.
  ASSERT_EQ(call(spareService("00"), "CheckParityConsistency", {refArg("Target", {target})}), 0u);
  EXPECT_EQ(library_.lastArguments, std::vector<long>{0});
  // A chunk extent names its chunk by its own DeviceID.
  const CIMObjectPath chunk("host1", kNs, "QEL_ConcreteStorageExtent",
                            {keyOf("SystemCreationClassName", "QEL_ControllerComputerSystem"),
                             keyOf("SystemName", "qelController_0"), keyOf("CreationClassName", "QEL_StorageExtent"),
                             keyOf("DeviceID", extent)});
  library_.calls.clear();
  ASSERT_EQ(call(spareService("0"), "RepairParity", {refArg("Target", {chunk})}), 0u);
  ASSERT_EQ(library_.calls.back().operation, "synchronizeLogicalDrive");
  EXPECT_EQ(library_.calls.back().logicalDrive, mirror_);

  struct Case {
    const char* what;
    std::vector<CIMProperty> arguments;
    const char* logged;
  };
  // The first case carries a valid chunk id, so only the controller in its DeviceID is wrong. In
  // the last one the drive is right, but its InstanceID matches no chunk of a logical drive.
  const Case cases[] = {
      {"another controller",
       {refArg("Target", {CIMObjectPath("host1", kNs, "QEL_StorageExtent",
                                        {keyOf("DeviceID", "1_0_0"), keyOf("InstanceID", extent)})})},
       nullptr},
      {"no target", {}, "RezifExRepairParity :: User passed NULL Target."},
      {"target as text", {textsArg("Target", {"x"})},
       "RezifExRepairParity :: User passed Invalid data type for Target.ObjectPath is expected"},
      {"null target", {nullRef("Target")}, "RezifExRepairParity :: User passed NULL Target."},
      {"no DeviceID",
       {refArg("Target", {CIMObjectPath("host1", kNs, "QEL_StorageExtent", {keyOf("InstanceID", extent)})})}, nullptr},
      {"no chunk of a logical drive",
       {refArg("Target", {CIMObjectPath("host1", kNs, "QEL_StorageExtent",
                                        {keyOf("DeviceID", "0_0_0"), keyOf("InstanceID", "0_0_0_1")})})},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.reset();
    library_.calls.clear();
    EXPECT_EQ(call(spareService("0"), "RepairParity", c.arguments), 4u);
    if (c.logged != nullptr) {
      EXPECT_TRUE(log.has(LogCapture::error(c.logged)));
    }
    // Looser than the check for spare refusals: other library calls are allowed here, as long as
    // no synchronize is among them.
    for (const auto& sent : library_.calls) EXPECT_NE(sent.operation, "synchronizeLogicalDrive");
  }

  // The extent rebuild check is in no method row.
  EXPECT_EQ(call(spareService("0"), "RebuildStorageExtent", {refArg("Target", {target})}), 1u);
  // Called directly, since the gateway answers 1 for this method's name and never gets to it. The
  // path has no keys at all, yet the error is about its class, so the class is checked first.
  CIMMethodParam in;
  in.addArgument(refArg("Target", {CIMObjectPath("host1", kNs, "QEL_DiskDrive", {})}));
  CIMMethodParam out;
  EXPECT_EQ(RezifExRebuildStorageExtent(spareService("0"), in, out), 4u);
  EXPECT_TRUE(log.has(LogCapture::error(
      "RezifExRebuildStorageExtent :: Parameter Target invalid, QEL_DiskDrive passed, QEL_StorageExtent expected.")));
}

}  // namespace
}  // namespace accesstest
