// The flattened drive, pool, source-pool, volume and primordial-pool views:
// what each enumerates, the primordial pools' sums and gets, each class's
// methods with the routines' results mapped, and modifications.
#include "tests/CIM_Providers/hhr/ViewTestSupport.h"

namespace hhrtest {
namespace {

using FlattenedViews = ViewTest;

TEST_F(FlattenedViews, EachViewEnumeratesItsCachedObjects) {
  const std::pair<const char*, Ids> cases[] = {
      {"QEL_DiskDriveView", {"0_0_1", "0_0_2", "0_1_2", "1_0_1", "1_0_2", "1_0_20"}},
      {"QEL_ConcreteStoragePoolView", {"0_0", "0_1", "0_2", "0_3", "1_0"}},
      {"QEL_SourceStoragePoolView", {"0_64"}},
      {"QEL_StorageVolumeView", {"0_0", "0_1", "1_0"}},
      {"QEL_PrimordialStoragePoolView", {"0", "1"}},
  };
  for (const auto& c : cases) {
    const char* id = c.first == std::string("QEL_DiskDriveView")       ? "DDDeviceID"
                     : c.first == std::string("QEL_StorageVolumeView") ? "SVDeviceID"
                                                                         : "SPInstanceID";
    const Answer all = p->enumerate(p->path(kNs, c.first));
    EXPECT_EQ(valuesOf(all.instances, id), c.second) << c.first;
    EXPECT_EQ(valuesOf(p->names(p->path(kNs, c.first)).paths, id), c.second) << c.first;
  }
  // Every cached property stays under its prefixed name.
  const Answer one = p->get(pool("QEL_ConcreteStoragePoolView", "0_2"));
  ASSERT_EQ(one.instances.size(), 1u);
  EXPECT_NE(one.instances[0].find("SPIsAVandrell3:boolean=true"), std::string::npos);
  EXPECT_NE(one.instances[0].find("SCRaidLevel:uint16=5"), std::string::npos);
}

// Per controller: its number as pool id and name, and the bytes of its
// drives (a drive without a block size adds nothing).
TEST_F(FlattenedViews, PrimordialPoolsSumTheirControllersDrives) {
  const Answer all = p->enumerate(p->path(kNs, "QEL_PrimordialStoragePoolView"));
  ASSERT_EQ(all.instances.size(), 2u);
  EXPECT_NE(all.instances[1].find("{SPInstanceID:string=\"1\",SPElementName:string=\"PrimordialPool_1\",SPPoolID:"
                                  "string=\"1\",SPTotalManagedSpace:uint64=1536000,SPRemainingManagedSpace:uint64="
                                  "307200}"),
            std::string::npos)
      << all.instances[1];
  EXPECT_NE(all.instances[0].find("SPTotalManagedSpace:uint64=153600,SPRemainingManagedSpace:uint64=51200}"),
            std::string::npos)
      << all.instances[0];

  // A get answers the pool whose id is the key exactly; any other text,
  // also one the controller number could be read from, names none.
  const std::pair<const char*, const char*> gets[] = {
      {"1_xyz", ""}, {"1", "1"}, {"0", "0"}, {"0_0", ""}, {"x_1", ""}, {"7", ""}, {"", ""}, {"-1_0", ""}, {"1x_0", ""}};
  for (const auto& g : gets) {
    const Answer got = p->get(pool("QEL_PrimordialStoragePoolView", g.first));
    const bool found = g.second[0] != '\0';
    EXPECT_EQ(got.rc, found ? CMPI_RC_OK : CMPI_RC_ERR_NOT_FOUND) << g.first;
    EXPECT_EQ(valuesOf(got.instances, "SPInstanceID"), found ? Ids{g.second} : Ids{}) << g.first;
  }
  const Answer keyless = p->get(p->path(kNs, "QEL_PrimordialStoragePoolView", {{"InstanceID", "1"}}));
  EXPECT_EQ(keyless.rc, CMPI_RC_ERR_NOT_FOUND);
  EXPECT_NE(keyless.message.find("Key is not proper for  QEL_PrimordialStoragePoolView getInstance"),
            std::string::npos);

  // A controller without drives still has its pool, of no space.
  p->reset("hostA");
  const Answer empty = p->enumerate(p->path(kNs, "QEL_PrimordialStoragePoolView"));
  ASSERT_EQ(empty.instances.size(), 2u);
  EXPECT_NE(empty.instances[0].find("SPTotalManagedSpace:uint64=0,SPRemainingManagedSpace:uint64=0}"),
            std::string::npos);
  p->setDoubles(true, false);
  EXPECT_EQ(p->enumerate(p->path(kNs, "QEL_PrimordialStoragePoolView")).message,
            "Failed to retrieve objects of QEL_PrimordialStoragePoolView");
}

// Each class's value for a routine's result, with the request's path and
// arguments reaching the routine unchanged and the routine's out-arguments
// reaching the client.
TEST_F(FlattenedViews, MethodsMapTheirRoutinesResults) {
  struct Case {
    const char* className;
    const char* method;
    uint32_t routine;
    const char* value;
  };
  const Case cases[] = {
      {"QEL_DiskDriveView", "LocatePhysicalDisk", 0, "0"},
      {"QEL_DiskDriveView", "InitializePD", 22, "4"},
      {"QEL_DiskDriveView", "UninitializePD", 23, "4"},
      {"QEL_DiskDriveView", "GetPartition", 1, "4"},
      {"QEL_DiskDriveView", "upgradeSASDriveMicrocode", 3, "4"},
      {"QEL_ConcreteStoragePoolView", "VerifyVD", 0, "0"},
      {"QEL_ConcreteStoragePoolView", "ModifyVD", 22, "5"},
      {"QEL_ConcreteStoragePoolView", "InitVD", 23, "6"},
      {"QEL_ConcreteStoragePoolView", "forceOnline", 1, "4"},
      {"QEL_ConcreteStoragePoolView", "StartVandrellCoherency", 26, "4"},
      {"QEL_SourceStoragePoolView", "GetVDPartition", 0, "0"},
      {"QEL_SourceStoragePoolView", "GetVDPartition", 22, "4"},
  };
  for (const Case& c : cases) {
    p->reset("hostA");
    seedViews(false);
    p->setRoutine(c.method, c.routine, "Partition", "p", false);
    const bool isDrive = c.className == std::string("QEL_DiskDriveView");
    const bool isSource = c.className == std::string("QEL_SourceStoragePoolView");
    const std::string poolId = isSource ? "0_64" : "0_1";
    CMPIObjectPath* target = isDrive ? drive("1_0_2") : pool(c.className, poolId);
    CMPIArgs* in = p->broker.newArgs({{"TaskID", p->broker.text("t7")}});
    const std::string label = std::string(c.className) + " " + c.method + " " + std::to_string(c.routine);
    EXPECT_EQ(call(target, c.method, in), c.value) << label;
    if (c.routine == 0) { EXPECT_EQ(renderNamed(last.out), "Partition:string=\"p\"") << label; }
    const std::vector<std::string> calls = p->calls();
    ASSERT_EQ(calls.size(), 1u) << label;
    const std::string key = isDrive ? "DDDeviceID=\"1_0_2\"" : "SPInstanceID=\"" + poolId + "\"";
    EXPECT_NE(calls[0].find(std::string("execute ") + c.method + " on //" + localHost() + "/root/kyv/qel/smi_15:" +
                            c.className + "."),
              std::string::npos)
        << calls[0];
    EXPECT_NE(calls[0].find(key), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find("TaskID"), std::string::npos) << calls[0];
  }
}

// A name a class does not offer (another class's method) is 1 and runs
// nothing; the volume view has no methods (7); without the storage gateway a
// listed method is 4.
TEST_F(FlattenedViews, NamesOutsideEachClassAndNoGateway) {
  const std::pair<const char*, const char*> outside[] = {
      {"QEL_DiskDriveView", "ClearConfig"},
      {"QEL_ConcreteStoragePoolView", "GetPartition"},
      {"QEL_SourceStoragePoolView", "VerifyVD"},
  };
  for (const auto& c : outside) {
    p->setRoutine(c.second, 0, nullptr, nullptr, false);
    const bool isDrive = c.first == std::string("QEL_DiskDriveView");
    const bool isSource = c.first == std::string("QEL_SourceStoragePoolView");
    EXPECT_EQ(call(isDrive ? drive("0_0_1") : pool(c.first, isSource ? "0_64" : "0_0"), c.second), "1")
        << c.first << " " << c.second;
  }
  p->setRoutine("GetVDPartition", 0, nullptr, nullptr, false);
  EXPECT_EQ(call(volume("0_0"), "GetVDPartition"), "7");
  EXPECT_TRUE(p->calls().empty());

  p->setRoutine("LocatePhysicalDisk", 0, nullptr, nullptr, false);
  p->setRoutine("VerifyVD", 0, nullptr, nullptr, false);
  p->setDoubles(false, true);
  EXPECT_EQ(call(drive("0_0_1"), "LocatePhysicalDisk"), "4");
  EXPECT_EQ(call(pool("QEL_ConcreteStoragePoolView", "0_0"), "VerifyVD"), "4");
  EXPECT_EQ(call(pool("QEL_SourceStoragePoolView", "0_64"), "GetVDPartition"), "4");
  EXPECT_TRUE(p->calls().empty());
}

// The routines that change a drive's settings or firmware queue a cache
// refresh; locating a drive does not.
TEST_F(FlattenedViews, WriteCacheModeQueuesARefresh) {
  p->setRoutine("SetPDWriteCacheMode", 0, nullptr, nullptr, true);
  p->setRoutine("LocatePhysicalDisk", 0, nullptr, nullptr, false);
  EXPECT_EQ(call(drive("0_0_2"), "SetPDWriteCacheMode"), "0");
  const std::vector<std::string> refreshed = p->calls();
  ASSERT_EQ(refreshed.size(), 2u);
  EXPECT_EQ(refreshed[1], "refresh queued");
  EXPECT_EQ(call(drive("0_0_2"), "LocatePhysicalDisk"), "0");
  EXPECT_EQ(p->calls().size(), 1u);
}

// A pool view hands its changes to the logical drive's settings; a drive or
// volume view, which the storage would not change, refuses.
TEST_F(FlattenedViews, Modifications) {
  const char* list[] = {"SPElementName", nullptr};
  const Answer changed = p->modify(pool("QEL_ConcreteStoragePoolView", "0_1"),
                                   {{"SPElementName", p->broker.text("fast")}}, list);
  EXPECT_EQ(changed.rc, CMPI_RC_OK) << changed.message;
  std::string modification;
  p->lastModification(&modification);
  EXPECT_EQ(modification, "key SPInstanceID=0_1;set SPElementName;");

  const char* driveList[] = {"DDName", nullptr};
  const char* volumeList[] = {"SVElementName", nullptr};
  CMPIObjectPath* wholeDrive = p->enumeratedPath(kNs, "QEL_DiskDriveView", "DDDeviceID", "0_0_1");
  CMPIObjectPath* wholeVolume = p->enumeratedPath(kNs, "QEL_StorageVolumeView", "SVDeviceID", "0_0");
  ASSERT_NE(wholeDrive, nullptr);
  ASSERT_NE(wholeVolume, nullptr);
  for (const auto& refused : std::vector<std::pair<CMPIObjectPath*, const char**>>{{wholeDrive, driveList},
                                                                                   {wholeVolume, volumeList}}) {
    // Refused by the class, or before it for a property the view lacks.
    const Answer answer = p->modify(refused.first, {{refused.second[0], p->broker.text("x")}}, refused.second);
    EXPECT_TRUE(answer.rc == CMPI_RC_ERR_NOT_SUPPORTED || answer.rc == CMPI_RC_ERR_INVALID_PARAMETER)
        << answer.rc << " " << answer.message;
  }
}

// The instances as a client reads them, against their golden texts.
TEST_F(FlattenedViews, GoldenDriveAndPoolView) {
  // The drive view by its whole path: its keys are those of every class it
  // flattens.
  const Answer drives = p->get(p->enumeratedPath(kNs, "QEL_DiskDriveView", "DDDeviceID", "1_0_1"));
  const Answer pools = p->get(pool("QEL_ConcreteStoragePoolView", "0_0"));
  ASSERT_EQ(drives.instances.size(), 1u);
  ASSERT_EQ(pools.instances.size(), 1u);
  EXPECT_EQ(normalised(drives.instances), golden("disk_drive_view.txt"));
  EXPECT_EQ(normalised(pools.instances), golden("concrete_pool_view.txt"));
}

}  // namespace
}  // namespace hhrtest
