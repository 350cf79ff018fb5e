// The extent-composition associations over the provider's own end classes
// behind the framework facade: which pairs each relates, and the direct
// associator-name lookups of the drive-extent and pool-extent associations.
#include <gtest/gtest.h>

#include "tests/CIM_Providers/hhr/extents/FacadeWithHhrPlugins.h"

namespace hhrtest {
namespace {

// Controllers 0 and 1. Pool 0_1 is made of chunks on 0_0_1 and 0_0_2 and
// holds a spare chunk with a group place on 0_0_5; pool 0_2 of a chunk on
// 0_0_2; pool 1_0 (which has no volume) of one on 1_0_1. Drive 0_0_1 also
// has a free segment.
const ChunkFacts kA{"0_0_1", 2048, 1000, "0_1", 1, 0};
// No pool, so its record has no PoolId. Of the chunk lists set up below, only that of drive 0_0_1
// holds it, as no pool uses it.
const ChunkFacts kFree{"0_0_1", 9000, 50, std::nullopt, 2, kNoGroup, 0, kNoGroup};
const ChunkFacts kB{"0_0_2", 2048, 1000, "0_1", 1, 1};
// Shares drive 0_0_2 with kB but belongs to another pool, so a drive's chunks cannot be credited
// to a single pool. The id ends in the start in bytes: 4096 * 512 gives 0_0_2_2097152. kB ends at
// byte 1560576, so the two do not overlap.
const ChunkFacts kC{"0_0_2", 4096, 500, "0_2", 1, 0};
// Type 3 with a PoolId: it counts as a component of pool 0_1 but not as a base of volume 0_1.
const ChunkFacts kSpare{"0_0_5", 2048, 1000, "0_1", 3, 2};
const ChunkFacts kD{"1_0_1", 2048, 700, "1_0", 1, 0};

// Fixture for both tests that enumerate associations and tests that ask for associator names.
// Requests go to the plugin of the named association class, and the answers are flattened to short
// strings so that whole result lists can be compared, order included.
class ExtentAssociationTest : public FacadeWithHhrPlugins {
 protected:
  void SetUp() override {
    doubles.cache.objects[QEL_OBJ_CONTROLLER] = {controllerView("0"), controllerView("1")};
    doubles.cache.objects[QEL_OBJ_PHYSICAL_DEVICE] = {driveView("0_0_1", true), driveView("0_0_2", true),
                                                      driveView("0_0_5", true), driveView("1_0_1", true)};
    doubles.cache.objects[QEL_OBJ_CONCRETE_POOL] = {poolView("0_1", 5, 2000), poolView("0_2", 0, 500),
                                                   poolView("1_0", 1, 700)};
    doubles.cache.objects[QEL_OBJ_STORAGE_VOLUME] = {storageVolume("0_1"), storageVolume("0_2")};
    // The gateway double keeps one map for both routines: three-part ids are drives, two-part ids
    // are logical drives. A chunk with a pool therefore stands in two lists, and a change to one
    // must be made in the other as well.
    doubles.gateway.answers["0_0_1"].chunks = chunkRecords({kA, kFree});
    doubles.gateway.answers["0_0_2"].chunks = chunkRecords({kB, kC});
    doubles.gateway.answers["0_0_5"].chunks = chunkRecords({kSpare});
    doubles.gateway.answers["1_0_1"].chunks = chunkRecords({kD});
    // The pool's list gathers its chunks from three drives, the spare included, in the order that
    // the pool lookups are expected to answer.
    doubles.gateway.answers["0_1"].chunks = chunkRecords({kA, kB, kSpare});
    doubles.gateway.answers["0_2"].chunks = chunkRecords({kC});
    doubles.gateway.answers["1_0"].chunks = chunkRecords({kD});
    startFacade();
    // Drops what was logged while the facade started, so that a test sees only the lines of its
    // own requests.
    log.reset();
  }

  // "<class>(<last key>)" of a path.
  static std::string nameOf(const CIMObjectPath& path) {
    // The last key serves as the short name, so paths built here must put the identifying key
    // last. A path without keys gives empty parentheses.
    const std::vector<CIMProperty> keys = path.getKeyBindings();
    return path.getClassName() + "(" + (keys.empty() ? "" : fwtest::stringValue(keys.back())) + ")";
  }
  // Turns each association instance into one string such as "Antecedent=X(1) Dependent=Y(2)". The
  // references stand in the order in which the instance holds them, so a swapped pair shows up as
  // a difference.
  std::vector<std::string> enumerated(const std::string& associationClass) {
    CIMObjectPath path = requestPath(associationClass);
    std::vector<CIMInstance> out;
    plugin(associationClass).enumerateInstances(path, out, false);
    std::vector<std::string> pairs;
    for (const CIMInstance& association : out) {
      std::string text;
      for (const CIMProperty& reference : association.getPropertyList()) {
        // Each property is read as a reference holding at least one path; front() on an empty
        // value would be undefined.
        text += (text.empty() ? "" : " ") + reference.getName() + "=" +
                nameOf(reference.getObjectPathValue().m_data.front());
      }
      pairs.push_back(text);
    }
    return pairs;
  }
  // Asks one association plugin for the other ends of source. The filters default to empty
  // strings, which the lookups treat as no restriction.
  std::vector<std::string> names(const std::string& associationClass, CIMObjectPath source, std::string role = "",
                                 std::string resultRole = "", std::string resultClass = "") {
    std::string assocClass = associationClass;
    std::vector<CIMObjectPath> out;
    plugin(associationClass).associatorNames(source, assocClass, out, role, resultRole, resultClass);
    std::vector<std::string> found;
    for (const CIMObjectPath& path : out) {
      // nameOf() drops host and namespace, so they are checked here for every path that a lookup
      // answers.
      EXPECT_EQ(path.getHostName(), "hostA");
      EXPECT_EQ(path.getNameSpace(), "root/kyv/qel/smi_15");
      found.push_back(nameOf(path));
    }
    return found;
  }
  // Carries the same four keys as chunkRecord(), including CreationClassName QEL_StorageExtent,
  // which differs from the class of the path. The system is fixed to controller 0, so it suits
  // only chunks on that controller.
  static CIMObjectPath chunkPath(const std::string& deviceId) {
    return requestPath("QEL_ConcreteStorageExtent",
                       {fwtest::keyOf("SystemCreationClassName", "QEL_ControllerComputerSystem"),
                        fwtest::keyOf("SystemName", "qelController_0"),
                        fwtest::keyOf("CreationClassName", "QEL_StorageExtent"), fwtest::keyOf("DeviceID", deviceId)});
  }
  // Gives only the DeviceID, which is enough for the drive-extent lookups below.
  static CIMObjectPath driveExtentPath(const std::string& deviceId) {
    return requestPath("QEL_PrimordialStorageExtent", {fwtest::keyOf("DeviceID", deviceId)});
  }
  static CIMObjectPath poolPath(const std::string& id) {
    return requestPath("QEL_ConcreteStoragePool", {fwtest::keyOf("InstanceID", id)});
  }

  fwtest::LogCapture log;
};

// Compares the complete ordered list of pairs for each association. The free segment is in none of
// them, although its drive reports it, and the empty list for QEL_AssociatedRemainingExtent shows
// that it is not offered there either. Pool 1_0 has a composite extent but no volume, so it
// appears under the controller and not in the volume association.
TEST_F(ExtentAssociationTest, EachAssociationRelatesItsPairs) {
  const std::string cse = "QEL_ConcreteStorageExtent";
  const std::string pse = "QEL_PrimordialStorageExtent";
  const std::string a = cse + "(" + chunkId(kA) + ")";
  const std::string b = cse + "(" + chunkId(kB) + ")";
  const std::string c = cse + "(" + chunkId(kC) + ")";
  const std::string spare = cse + "(" + chunkId(kSpare) + ")";
  const std::string d = cse + "(" + chunkId(kD) + ")";
  // The order of pairs depends on the association. QEL_ConcreteComponent goes pool by pool, so the
  // spare of pool 0_1 precedes kC of pool 0_2; QEL_ConcretePoolConcreteDependency goes drive by
  // drive, so kC on 0_0_2 precedes the spare on 0_0_5.
  const struct Case {
    const char* association;
    std::vector<std::string> pairs;
  } cases[] = {
      {"QEL_PrimordialToConcreteBasedOn",
       {"Antecedent=" + pse + "(0_0_1) Dependent=" + a, "Antecedent=" + pse + "(0_0_2) Dependent=" + b,
        "Antecedent=" + pse + "(0_0_2) Dependent=" + c, "Antecedent=" + pse + "(0_0_5) Dependent=" + spare,
        "Antecedent=" + pse + "(1_0_1) Dependent=" + d}},
      {"QEL_AssociatedComponentExtent",
       {"GroupComponent=QEL_ConcreteStoragePool(0_1) PartComponent=" + a,
        "GroupComponent=QEL_ConcreteStoragePool(0_1) PartComponent=" + b,
        "GroupComponent=QEL_ConcreteStoragePool(0_1) PartComponent=" + spare,
        "GroupComponent=QEL_ConcreteStoragePool(0_2) PartComponent=" + c,
        "GroupComponent=QEL_ConcreteStoragePool(1_0) PartComponent=" + d}},
      {"QEL_ConcreteComponent",
       {"GroupComponent=QEL_ConcreteStoragePool(0_1) PartComponent=" + a,
        "GroupComponent=QEL_ConcreteStoragePool(0_1) PartComponent=" + b,
        "GroupComponent=QEL_ConcreteStoragePool(0_1) PartComponent=" + spare,
        "GroupComponent=QEL_ConcreteStoragePool(0_2) PartComponent=" + c,
        "GroupComponent=QEL_ConcreteStoragePool(1_0) PartComponent=" + d}},
      {"QEL_ConcretePoolConcreteDependency",
       {"Antecedent=" + a + " Dependent=QEL_ConcreteStoragePool(0_1)",
        "Antecedent=" + b + " Dependent=QEL_ConcreteStoragePool(0_1)",
        "Antecedent=" + c + " Dependent=QEL_ConcreteStoragePool(0_2)",
        "Antecedent=" + spare + " Dependent=QEL_ConcreteStoragePool(0_1)",
        "Antecedent=" + d + " Dependent=QEL_ConcreteStoragePool(1_0)"}},
      // The spare chunk is no part of the volume.
      {"QEL_StorageVolumeConcreteDependency",
       {"Antecedent=" + a + " Dependent=QEL_StorageVolume(0_1)", "Antecedent=" + b + " Dependent=QEL_StorageVolume(0_1)",
        "Antecedent=" + c + " Dependent=QEL_StorageVolume(0_2)"}},
      {"QEL_VolumeToCompositeExtentBasedOn",
       {"Antecedent=QEL_CompositeExtent(0_1) Dependent=QEL_StorageVolume(0_1)",
        "Antecedent=QEL_CompositeExtent(0_2) Dependent=QEL_StorageVolume(0_2)"}},
      {"QEL_CompositeExtentSystemDevice",
       {"GroupComponent=QEL_ControllerComputerSystem(qelController_0) PartComponent=QEL_CompositeExtent(0_1)",
        "GroupComponent=QEL_ControllerComputerSystem(qelController_0) PartComponent=QEL_CompositeExtent(0_2)",
        "GroupComponent=QEL_ControllerComputerSystem(qelController_1) PartComponent=QEL_CompositeExtent(1_0)"}},
      {"QEL_MediaPresent",
       {"Antecedent=QEL_DiskDrive(0_0_1) Dependent=" + pse + "(0_0_1)",
        "Antecedent=QEL_DiskDrive(0_0_2) Dependent=" + pse + "(0_0_2)",
        "Antecedent=QEL_DiskDrive(0_0_5) Dependent=" + pse + "(0_0_5)",
        "Antecedent=QEL_DiskDrive(1_0_1) Dependent=" + pse + "(1_0_1)"}},
      {"QEL_PrimordialPoolToPrimordialExtentConcreteComponent",
       {"GroupComponent=QEL_PrimordialStoragePool(0) PartComponent=" + pse + "(0_0_1)",
        "GroupComponent=QEL_PrimordialStoragePool(0) PartComponent=" + pse + "(0_0_2)",
        "GroupComponent=QEL_PrimordialStoragePool(0) PartComponent=" + pse + "(0_0_5)",
        "GroupComponent=QEL_PrimordialStoragePool(1) PartComponent=" + pse + "(1_0_1)"}},
      {"QEL_PrimordialAssociatedComponentExtent",
       {"GroupComponent=QEL_PrimordialStoragePool(0) PartComponent=" + pse + "(0_0_1)",
        "GroupComponent=QEL_PrimordialStoragePool(0) PartComponent=" + pse + "(0_0_2)",
        "GroupComponent=QEL_PrimordialStoragePool(0) PartComponent=" + pse + "(0_0_5)",
        "GroupComponent=QEL_PrimordialStoragePool(1) PartComponent=" + pse + "(1_0_1)"}},
      {"QEL_AssociatedRemainingExtent", {}},
  };
  // The loop variable hides the chunk string c used in the table; the association name is printed
  // when a list differs.
  for (const Case& c : cases) EXPECT_EQ(enumerated(c.association), c.pairs) << c.association;
}

// Guards against matching by prefix, since "1" begins "10" and "1_0_1" begins "1_0_10". The cache
// and gateway are changed after the facade has started, and the requests must follow the new
// content.
TEST_F(ExtentAssociationTest, ControllerNumbersAndIdsPairOnlyWhenWhole) {
  // Controller 10's drive and pool stay apart from controller 1's.
  doubles.cache.objects[QEL_OBJ_CONTROLLER] = {controllerView("1"), controllerView("10")};
  // Drive 10_0_1 is listed first on purpose to be told apart from controller order: the primordial
  // pool pairs come out by controller, 1 before 10, while the drive-to-chunk pairs keep this drive
  // order.
  doubles.cache.objects[QEL_OBJ_PHYSICAL_DEVICE] = {driveView("10_0_1", true), driveView("1_0_10", true)};
  doubles.cache.objects[QEL_OBJ_CONCRETE_POOL] = {poolView("1_1", 5, 1)};
  // Removes the answers of the set-up, after which an id not added below gets code 10 from the
  // gateway.
  doubles.gateway.answers.clear();
  // Names pool 10_1, which is not cached. Its chunk must therefore drop out of the pool
  // association instead of joining pool 1_1.
  doubles.gateway.answers["10_0_1"].chunks = chunkRecords({{"10_0_1", 0, 10, "10_1", 1, 0}});
  doubles.gateway.answers["1_0_10"].chunks = chunkRecords({{"1_0_10", 0, 10, "1_1", 1, 0}});
  EXPECT_EQ(enumerated("QEL_PrimordialAssociatedComponentExtent"),
            (std::vector<std::string>{
                "GroupComponent=QEL_PrimordialStoragePool(1) PartComponent=QEL_PrimordialStorageExtent(1_0_10)",
                "GroupComponent=QEL_PrimordialStoragePool(10) PartComponent=QEL_PrimordialStorageExtent(10_0_1)"}));
  EXPECT_EQ(enumerated("QEL_PrimordialToConcreteBasedOn"),
            (std::vector<std::string>{
                "Antecedent=QEL_PrimordialStorageExtent(10_0_1) Dependent=QEL_ConcreteStorageExtent(10_0_1_0)",
                "Antecedent=QEL_PrimordialStorageExtent(1_0_10) Dependent=QEL_ConcreteStorageExtent(1_0_10_0)"}));
  // The gateway now has chunk lists for drives only and none for 1_1, so this pair rests on the
  // PoolId in the chunk record of drive 1_0_10.
  EXPECT_EQ(enumerated("QEL_ConcreteComponent"),
            (std::vector<std::string>{
                "GroupComponent=QEL_ConcreteStoragePool(1_1) PartComponent=QEL_ConcreteStorageExtent(1_0_10_0)"}));
}

// Covers both directions between a drive extent and its chunks. The role must fit the source's end
// and the result role and result class the opposite end; a filter naming the wrong end gives an
// empty answer. Class names match in either case. A chunk's drive is taken from its id alone:
// 0_0_1_7 answers drive 0_0_1 although no chunk starts at byte 7.
TEST_F(ExtentAssociationTest, DriveExtentNamesAreLookedUpDirectly) {
  const std::string bo = "QEL_PrimordialToConcreteBasedOn";
  // Each case holds the source and the three filters in the order names() takes them; what labels
  // a failure.
  const struct Case {
    const char* what;
    CIMObjectPath source;
    std::string role, resultRole, resultClass;
    std::vector<std::string> found;
  } cases[] = {
      {"drive", driveExtentPath("0_0_1"), "", "", "", {"QEL_ConcreteStorageExtent(" + chunkId(kA) + ")"}},
      {"drive, own role", driveExtentPath("0_0_2"), "Antecedent", "", "",
       {"QEL_ConcreteStorageExtent(" + chunkId(kB) + ")", "QEL_ConcreteStorageExtent(" + chunkId(kC) + ")"}},
      {"drive, other role", driveExtentPath("0_0_1"), "Dependent", "", "", {}},
      {"drive, result pair", driveExtentPath("0_0_1"), "", "Dependent", "qel_concretestorageextent",
       {"QEL_ConcreteStorageExtent(" + chunkId(kA) + ")"}},
      {"drive, result class not lower case", driveExtentPath("0_0_1"), "", "Dependent", "QEL_ConcreteStorageExtent",
       {"QEL_ConcreteStorageExtent(" + chunkId(kA) + ")"}},
      {"drive, result role alone", driveExtentPath("0_0_1"), "", "Dependent", "",
       {"QEL_ConcreteStorageExtent(" + chunkId(kA) + ")"}},
      {"drive, result role of its own end", driveExtentPath("0_0_1"), "", "Antecedent", "", {}},
      {"drive, result class of its own end", driveExtentPath("0_0_1"), "", "", "QEL_PrimordialStorageExtent", {}},
      {"drive, own role with the other end's result role", driveExtentPath("0_0_1"), "Antecedent", "Antecedent", "",
       {}},
      {"chunk", chunkPath(chunkId(kB)), "", "", "", {"QEL_PrimordialStorageExtent(0_0_2)"}},
      {"chunk of no start", chunkPath("0_0_1_7"), "", "", "", {"QEL_PrimordialStorageExtent(0_0_1)"}},
      {"chunk of no drive", chunkPath("0_0_9_0"), "", "", "", {}},
      {"chunk id without digits", chunkPath("0_x_1_0"), "", "", "", {}},
      {"class in other case", requestPath("qel_primordialstorageextent", {fwtest::keyOf("DeviceID", "0_0_1")}), "",
       "", "", {"QEL_ConcreteStorageExtent(" + chunkId(kA) + ")"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names(bo, c.source, c.role, c.resultRole, c.resultClass), c.found) << c.what;
  }
  // The log is not reset within the loop, so this line, left by the case of chunk 0_0_9_0, can
  // still be found after the later cases.
  EXPECT_TRUE(log.has(fwtest::LogCapture::fatal("DiskDrive Instances could not be fetched for 0_0_9")));
  // Needed for the check that the exit line is absent, which must see only the request that
  // follows.
  log.reset();
  // A chunk path without DeviceID gives an empty answer and a logged error instead of an
  // exception. The tabs in the expected text are part of the message.
  EXPECT_TRUE(names(bo, requestPath("QEL_ConcreteStorageExtent", {fwtest::keyOf("SystemName", "x")})).empty());
  EXPECT_TRUE(log.has(fwtest::LogCapture::fatal("DeviceId not present in \t\t\t\t\t\t\t\t\tConcreteStorageExtent Object Path")));
  // The request stops at the missing key and does not reach the closing trace line.
  EXPECT_FALSE(log.has(fwtest::LogCapture::debug("QELPrimordialToConcreteBasedOn::associators Exit")));
}

// Follows the pool association both ways: a pool answers its chunks, spare included, and a chunk
// answers the pool that its record names. Failed lookups all answer empty, so the logged line is
// what tells their causes apart.
TEST_F(ExtentAssociationTest, PoolExtentNamesAreLookedUpDirectly) {
  const std::string ace = "QEL_AssociatedComponentExtent";
  const struct Case {
    const char* what;
    CIMObjectPath source;
    std::string role;
    std::vector<std::string> found;
    // The fatal line the case must log, or nullptr where the log is not examined.
    const char* line;
  } cases[] = {
      {"pool", poolPath("0_1"), "",
       {"QEL_ConcreteStorageExtent(" + chunkId(kA) + ")", "QEL_ConcreteStorageExtent(" + chunkId(kB) + ")",
        "QEL_ConcreteStorageExtent(" + chunkId(kSpare) + ")"},
       nullptr},
      {"pool, role in lower case", poolPath("0_1"), "groupcomponent",
       {"QEL_ConcreteStorageExtent(" + chunkId(kA) + ")", "QEL_ConcreteStorageExtent(" + chunkId(kB) + ")",
        "QEL_ConcreteStorageExtent(" + chunkId(kSpare) + ")"},
       nullptr},
      {"chunk", chunkPath(chunkId(kC)), "PartComponent", {"QEL_ConcreteStoragePool(0_2)"}, nullptr},
      {"free segment", chunkPath(chunkId(kFree)), "", {}, "DiskDrive Instances could not be fetched"},
      {"chunk of a pool not cached", chunkPath("0_0_2_4194304"), "", {}, "Pool instance can not be fetched"},
  };
  // Added for the last case: sector 8192 * 512 gives the id 0_0_2_4194304, and pool 0_9 is not in
  // the cache. Appending leaves kC in the list, which the plain chunk case needs.
  doubles.gateway.answers["0_0_2"].chunks.push_back(chunkRecord({"0_0_2", 8192, 10, "0_9", 1, 0}));
  for (const Case& c : cases) {
    // Without this, a line from an earlier case could satisfy a later one.
    log.reset();
    EXPECT_EQ(names(ace, c.source, c.role), c.found) << c.what;
    if (c.line != nullptr) { EXPECT_TRUE(log.has(fwtest::LogCapture::fatal(c.line))) << c.what; }
  }
  // An extent that its provider returns without PoolId.
  doubles.gateway.answers["0_0_1"].chunks = chunkRecords({{"0_0_1", 2048, 1000, std::nullopt, 1, kNoGroup}});
  // The replaced record keeps the drive and start of kA, so chunkId(kA) still names it. It lacks a
  // PoolId like the free segment, but has type 1 instead of 2 and ends in a different message: the
  // extent is found and only its pool is missing.
  log.reset();
  EXPECT_TRUE(names(ace, chunkPath(chunkId(kA))).empty());
  EXPECT_TRUE(log.has(fwtest::LogCapture::fatal("Pool property is not present Storage extent instance")));
}

}  // namespace
}  // namespace hhrtest
