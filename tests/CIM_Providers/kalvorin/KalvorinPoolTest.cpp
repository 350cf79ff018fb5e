// Logical drives and pools made, changed and deleted through the strict test
// object manager over a controller with eight empty drives: the requests
// reach the simulated controller as container commands, their answers come
// back as out-arguments, and refused requests send no container command.
#include <fstream>
#include <string>

#include "tests/CIM_Providers/kalvorin/CommandLog.h"
#include "tests/CIM_Providers/kalvorin/PoolBuilding.h"

namespace kalvorintest {
namespace {

constexpr uint16_t kContainerCommand = 500;

// The empty drives, with the primordial fixed settings answering their level
// by key.
struct EmptyDrivesWithGoalsByKey : EmptyDrives {
  static void prepare(SimProviderHost& host) {
    reinterpret_cast<void (*)()>(host.symbol("kalvorinTestGoalSettingsByKey"))();
  }
};

class KalvorinPools : public PoolBuilding<KalvorinHost<EmptyDrivesWithGoalsByKey>> {
 protected:
  static void SetUpTestSuite() {
    KalvorinHost::SetUpTestSuite();
    // The module log is written only where its file exists: the refusals'
    // reasons are read from it.
    std::ofstream(root->file("var/log/SMIS.txt")).flush();
  }
  // The container commands sent from a mark on, as (class, code).
  static size_t logMark() { return commandsSent(); }
  static std::vector<std::pair<uint32_t, uint32_t>> changesSince(size_t mark) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const SimFibRecord& record : commandsFrom(*simulator, mark)) {
      if (record.command != kContainerCommand) continue;
      out.emplace_back(record.vmClass, record.ctCode);
    }
    return out;
  }

  static CMPIObjectPath* servicePath(const char* className, const std::string& name, unsigned controller) {
    return broker->newPath(kNs, className,
                           {{"CreationClassName", broker->text(className)},
                            {"Name", broker->text(name)},
                            {"SystemCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                            {"SystemName", broker->text("qelController_" + std::to_string(controller))}});
  }
  static std::vector<SimNamedData> partitionOf(unsigned device) {
    const Reply listed = call(
        drivePath("0_0_" + std::to_string(device)),
        "GetPartition", broker->newArgs());
    EXPECT_EQ(listed.value, 0u);
    return listed.out;
  }
  static size_t count(size_t mark, bool (*kind)(uint32_t)) {
    size_t n = 0;
    for (const auto& c : changesSince(mark))
      if (kind(c.second)) ++n;
    return n;
  }
  static CMPIObjectPath* configurationService(unsigned controller) {
    return servicePath("QEL_StorageConfigurationService", "StorageConfigurationService_" + std::to_string(controller),
                       controller);
  }
  static CMPIObjectPath* spareService(unsigned controller) {
    return servicePath("QEL_SpareConfigurationService", "SpareConfigService_" + std::to_string(controller), controller);
  }
  static const std::vector<CMPIData>& elementsOf(const CMPIData& array) {
    return static_cast<SimArray*>(static_cast<SimObject*>(array.value.array->hdl))->elements;
  }
};

// Container commands that create, destroy, or set and clear spares.
bool isCreation(uint32_t code) { return code == 237 || code == 179 || code == 221 || code == 124; }
bool isDeletion(uint32_t code) { return code == 17 || code == 250 || code == 264; }
bool isSpareChange(uint32_t code) { return code == 41 || code == 42; }

TEST_F(KalvorinPools, LogicalDrivesAreCreatedChangedAndDeleted) {
  size_t mark = logMark();
  const Reply created = call(
      controllerPath(), "CreateVD",
      createVDArgs({chunk(0, 204800, 128), chunk(1, 204800, 128), chunk(2, 204800, 128)}, "vd5"));
  EXPECT_EQ(created.value, 0u);
  ASSERT_EQ(created.out.size(), 2u) << renderNamed(created.out);
  EXPECT_EQ(created.out[0].name, "PoolID");
  EXPECT_EQ(created.out[1].name, "RetStat");
  EXPECT_EQ(created.out[1].data.value.uint32, 0u);
  EXPECT_EQ(count(mark, isCreation), 1u);
  finishJobs();
  const std::string poolId = "0_" + std::to_string(created.out[0].data.value.uint32);
  ASSERT_TRUE(waitForDrive(poolId, "vd5"));

  // A fourth drive joins it, its chunk where the chunk placement puts it
  // (after the controller's reserved sectors) and as large as each member:
  // the controller starts the migration to four members' worth.
  const size_t jobsBefore = simulator->controller(0).jobs().all().size();
  holdJobs();
  const Reply modified = call(
      poolViewPath(poolId), "ModifyVD",
      createVDArgs({chunk(3, 204800, 128), chunk(0, 204800, 128), chunk(1, 204800, 128), chunk(2, 204800, 128)},
                   "vd5"));
  EXPECT_EQ(modified.value, 0u);
  EXPECT_TRUE(modified.out.empty());
  ASSERT_GT(simulator->controller(0).jobs().all().size(), jobsBefore);
  EXPECT_EQ(simulator->controller(0).jobs().all().back().status, 102u);
  EXPECT_EQ(simulator->controller(0).jobs().all().back().total, 3u * 204800);
  finishJobs();

  // Two more, deleted together.
  std::vector<CMPIData> ids;
  for (uint64_t start : {204800ull + 128, 409600ull + 128}) {
    const Reply more = call(controllerPath(), "CreateVD",
                               createVDArgs({chunk(5, 102400, start), chunk(6, 102400, start), chunk(7, 102400, start)},
                                            "more"));
    ASSERT_EQ(more.value, 0u);
    finishJobs();
    ASSERT_TRUE(waitForDrive("0_" + std::to_string(uint32Out(more, "PoolID")), "more"));
    ids.push_back(SimBroker::number(CMPI_uint32, uint32Out(more, "PoolID")));
  }
  mark = logMark();
  const Reply deleted = call(controllerPath(), "DeleteMultipleVD",
                                broker->newArgs({{"PoolIDList", SimBroker::array(CMPI_uint32A,
                                                                                 broker->newArray(CMPI_uint32, ids))}}));
  // One command deletes both; the client reads back an empty list of the
  // drives kept and the controller's status.
  EXPECT_EQ(deleted.value, 0u);
  EXPECT_EQ(count(mark, isDeletion), 1u);
  ASSERT_EQ(deleted.out.size(), 2u) << renderNamed(deleted.out);
  EXPECT_EQ(deleted.out[0].name, "PoolIDList");
  EXPECT_EQ(deleted.out[0].data.type, CMPI_uint32A);
  EXPECT_TRUE(elementsOf(deleted.out[0].data).empty());
  EXPECT_EQ(deleted.out[1].name, "APIReturnCode");
  ASSERT_EQ(elementsOf(deleted.out[1].data).size(), 1u);
  EXPECT_EQ(elementsOf(deleted.out[1].data)[0].value.uint32, 0u);
  for (const CMPIData& id : ids) {
    const std::string gone = "0_" + std::to_string(id.value.uint32);
    EXPECT_TRUE(eventually([&] { return call(poolViewPath(gone), "GetVDPartition", broker->newArgs()).value != 0; }))
        << gone;
  }

  // The bad chunk text sends nothing (the object manager sees every
  // refusal as 1; the module log keeps the reason).
  mark = logMark();
  emptyModuleLog();
  const Reply refused = call(controllerPath(), "CreateVD", createVDArgs({"0,1,4,0,2147483647,204800"}, "bad"));
  EXPECT_EQ(refused.value, 1u);
  EXPECT_NE(moduleLog().find("Invalid Chunk Spec : 0,1,4,0,2147483647,204800"), std::string::npos);
  EXPECT_TRUE(refused.out.empty());
  EXPECT_EQ(count(mark, isCreation), 0u);
}

TEST_F(KalvorinPools, AMountedLogicalDriveIsNotDeleted) {
  const Reply created = call(controllerPath(), "CreateVD",
                                createVDArgs({chunk(4, 102400, 128), chunk(5, 102400, 128), chunk(6, 102400, 128)}, "m"));
  ASSERT_EQ(created.value, 0u);
  finishJobs();
  const uint32_t pool = uint32Out(created, "PoolID");
  ASSERT_TRUE(waitForDrive("0_" + std::to_string(pool), "m"));
  CMPIArgs* in = broker->newArgs({{"PoolID", SimBroker::number(CMPI_uint32, pool)}});
  const std::string disk = std::string("/dev/sd") + static_cast<char>('a' + pool);
  simulator->fileSystem().addFile("/etc/mtab", "/dev/root / ext4 rw 0 0\n" + disk + " /srv xfs rw 0 0\n");
  size_t mark = logMark();
  // The controller view answers "partition in use" (the routine's 23) as 6.
  EXPECT_EQ(call(controllerPath(), "DeleteVD", in).value, 6u);
  EXPECT_EQ(count(mark, isDeletion), 0u);
  simulator->fileSystem().addFile("/etc/mtab", "/dev/root / ext4 rw 0 0\n");
  mark = logMark();
  EXPECT_EQ(call(controllerPath(), "DeleteVD", broker->newArgs({{"PoolID", SimBroker::number(CMPI_uint32, pool)}})).value,
            0u);
  EXPECT_GE(count(mark, isDeletion), 1u);
}

TEST_F(KalvorinPools, APoolOfThreePrimordialExtentsAndItsRefusals) {
  const std::vector<std::string> extents = {extent("0_0_4"), extent("0_0_5"), extent("0_0_6")};
  auto request = [&](const std::string& goal, const std::vector<std::string>& inExtents, uint64_t mib,
                     const std::string& name) {
    return broker->newArgs(
        {{"ElementName", broker->text(name)},
         {"Goal", SimBroker::reference(broker->newPath(kNs, "QEL_PrimordialFixedStorageSettings",
                                                       {{"InstanceID", broker->text(goal)}}))},
         {"InPools", texts({"QEL_PrimordialStoragePool.InstanceID=\"0\""})},
         {"Size", SimBroker::number(CMPI_uint64, mib * 1048576)},
         {"InExtents", texts(inExtents)}});
  };
  struct Refusal {
    const char* what;
    std::string goal;
    std::vector<std::string> extents;
    uint64_t mib;
    std::string name;
    const char* logged;
  };
  const Refusal refusals[] = {
      {"two extents of one drive", "0_RAID_5", {extent("0_0_4"), extent("0_0_5"), extent("0_0_5")}, 100, "p",
       "A drive is named more than once in the request"},
      {"foreign extent", "0_RAID_5", {extent("0_0_4"), extent("0_0_5"), extent("1_0_0", "qelController_1")}, 100, "p",
       "Supplied InExtent controllerID mismatches with StorageConfigurationService controllerID"},
      {"goal of another controller", "1_RAID_5", extents, 100, "p",
       "Supplied Goal controllerID mismatches with StorageConfigurationService controllerID"},
      {"19 MiB", "0_RAID_5", extents, 19, "p", "LD too small"},
      {"17-character name", "0_RAID_5", extents, 100, "ABCDEFGHIJKLMNOPQ", "Name of such big size not allowed"},
  };
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    broker->handKeysOver(mode);
    for (const Refusal& r : refusals) {
      SCOPED_TRACE(r.what);
      const size_t mark = logMark();
      emptyModuleLog();
      const Reply refused = call(configurationService(0), "CreateOrModifyStoragePool",
                                    request(r.goal, r.extents, r.mib, r.name));
      EXPECT_EQ(refused.value, 1u);
      EXPECT_NE(moduleLog().find(r.logged), std::string::npos);
      EXPECT_TRUE(refused.out.empty());
      EXPECT_EQ(count(mark, isCreation), 0u);
    }
  }
  broker->handKeysOver(SimBroker::KeyHandover::GoodValues);

  const size_t mark = logMark();
  const Reply made = call(configurationService(0), "CreateOrModifyStoragePool", request("0_RAID_5", extents, 100, "pool5"));
  EXPECT_EQ(made.value, 0u);
  EXPECT_TRUE(made.out.empty());
  EXPECT_EQ(count(mark, isCreation), 1u);
  // The answer names no pool: the controller's drive of that name is it,
  // once the provider has read the configuration again.
  finishJobs();
  const std::string poolId = controllerDriveNamed("pool5");
  ASSERT_NE(poolId, "");
  ASSERT_TRUE(waitForDrive(poolId, "pool5"));

  // The pool grows by a fourth primordial extent: the migration engine
  // places the new chunk and the controller starts the migration.
  CMPIArgs* grow = broker->newArgs(
      {{"ElementName", broker->text("pool5")},
       {"Goal", SimBroker::reference(broker->newPath(kNs, "QEL_PrimordialFixedStorageSettings",
                                                     {{"InstanceID", broker->text("0_RAID_5")}}))},
       {"InPools", texts({"QEL_PrimordialStoragePool.InstanceID=\"0\""})},
       {"Size", SimBroker::number(CMPI_uint64, 300ull * 1048576)},
       {"Pool", SimBroker::reference(
                    broker->newPath(kNs, "QEL_ConcreteStoragePool", {{"InstanceID", broker->text(poolId)}}))},
       {"InExtents", texts({extent("0_0_3")})}});
  const size_t jobsBefore = simulator->controller(0).jobs().all().size();
  emptyModuleLog();
  holdJobs();
  const Reply grown = call(configurationService(0), "CreateOrModifyStoragePool", grow);
  EXPECT_EQ(grown.value, 0u) << moduleLog();
  ASSERT_GT(simulator->controller(0).jobs().all().size(), jobsBefore);
  const SimJob& migration = simulator->controller(0).jobs().all().back();
  EXPECT_EQ(migration.type, 108u);
  EXPECT_EQ(migration.status, 102u);
  EXPECT_EQ(migration.total, 300u * 2048);
  finishJobs();
}

TEST_F(KalvorinPools, SparesAndParity) {
  size_t mark = logMark();
  CMPIData drive = SimBroker::reference(broker->newPath(kNs, "QEL_StorageExtent", {{"DeviceID", broker->text("0_0_7")}}));
  CMPIData set = SimBroker::reference(broker->newPath(kNs, "QEL_StorageRedundancySet",
                                                      {{"InstanceID", broker->text("GlobalRedundancySet_0")}}));
  CMPIData extents = SimBroker::array(CMPI_refA, broker->newArray(CMPI_ref, {drive}));
  EXPECT_EQ(call(spareService(0), "AssignSpares", broker->newArgs({{"InExtents", extents}, {"RedundancySet", set}})).value,
            0u);
  EXPECT_EQ(call(spareService(0), "UnassignSpares", broker->newArgs({{"InExtents", extents}})).value, 0u);
  EXPECT_GE(count(mark, isSpareChange), 1u);

  // Parity of the logical drive on drive 0: its extent as the drive lists it.
  const Reply created = call(controllerPath(), "CreateVD",
                                createVDArgs({chunk(0, 102400, 614528), chunk(1, 102400, 614528), chunk(2, 102400, 614528)},
                                             "parity"));
  ASSERT_EQ(created.value, 0u);
  finishJobs();
  ASSERT_TRUE(waitForDrive("0_" + std::to_string(uint32Out(created, "PoolID")), "parity"));
  // Its extent on drive 0 as the drive's listing names it (the byte offset).
  const std::string extentId = "0_0_0_" + std::to_string(614528ull * 512);
  ASSERT_NE(renderNamed(partitionOf(0)).find(extentId), std::string::npos);
  CMPIData target = SimBroker::reference(broker->newPath(
      kNs, "QEL_StorageExtent", {{"DeviceID", broker->text("0_0_0")}, {"InstanceID", broker->text(extentId)}}));
  EXPECT_EQ(call(spareService(0), "RepairParity", broker->newArgs({{"Target", target}})).value, 0u);
  CMPIData foreign = SimBroker::reference(broker->newPath(
      kNs, "QEL_StorageExtent", {{"DeviceID", broker->text("1_0_0")}, {"InstanceID", broker->text(extentId)}}));
  // The service answers 4, which the CIM entry reports as a failed call.
  emptyModuleLog();
  EXPECT_EQ(call(spareService(0), "RepairParity", broker->newArgs({{"Target", foreign}})).value, 1u);
  EXPECT_NE(moduleLog().find("Method RepairParity failed on QEL_SpareConfigurationService."), std::string::npos);
}

}  // namespace
}  // namespace kalvorintest
