// The sparing collections: a dedicated set per pool with its live spare
// status, a global set and a failover collection per controller.
#include <gtest/gtest.h>

#include "CIM_Providers/hhr/sparing/ControllerCollection.h"
#include "CIM_Providers/hhr/sparing/QELDedicatedStorageRedundancySet.h"
#include "tests/CIM_Providers/hhr/extents/ExtentDoubles.h"

namespace hhrtest {
namespace {

constexpr const char* kDedicated = "QEL_DedicatedStorageRedundancySet";

// Builds a pool that carries nothing but its id, once as the key SPInstanceID and once as the
// plain SPPoolID. Both hold the same text, such as "0_1", and the expected set ids below are
// "RedundancySet_" followed by it.
CIMInstance poolKey(const std::string& id) {
  CIMInstance pool("QEL_ConcreteStoragePoolView");
  pool.addProperty(fwtest::stringOf("SPInstanceID", id, true, true));
  pool.addProperty(fwtest::stringOf("SPPoolID", id));
  return pool;
}

class RedundancySetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the expected instances and the recorded gateway calls below follow the
    // order of this list, with the unreadable 1_0 last.
    doubles.cache.objects[QEL_OBJ_CONCRETE_POOL] = {poolKey("0_1"), poolKey("0_2"), poolKey("1_0")};
    // 0_1 has a dedicated spare on 0_0_5; 0_2 only a spare chunk with a
    // group place and a chunk without ChunkType; 1_0 cannot be read.
    doubles.gateway.answers["0_1"].chunks =
        chunkRecords({{"0_0_1", 2048, 100, "0_1", 1, 0}, {"0_0_5", 2048, 100, "0_1", 3, kNoGroup}});
    // This extent has a GroupNum and no ChunkType, so whoever looks for spares in the list has to
    // cope with the absent property. The expected status of 0_2 shows that it does not count as a
    // dedicated spare.
    CIMInstance untyped("QEL_StorageExtent");
    untyped.addProperty(uint16Property("GroupNum", kNoGroup));
    doubles.gateway.answers["0_2"].chunks = chunkRecords({{"0_0_2", 2048, 100, "0_2", 3, 1}});
    doubles.gateway.answers["0_2"].chunks.push_back(untyped);
    // The failing status belongs to this one pool's answer. Enumerating leaves the pool out, while
    // a get for its set raises an error.
    doubles.gateway.answers["1_0"].status = 19;
    cacheControllerNames({"qelController_0", "qelController_1"});
  }

  // Replaces the cached controllers instead of adding to them, so a test can call it again after
  // SetUp, even with an empty list. The number that ends a CSName ends up in the collection's id:
  // qelController_1 gives GlobalRedundancySet_1.
  void cacheControllerNames(const std::vector<std::string>& names) {
    std::vector<CIMInstance>& controllers = doubles.cache.objects[QEL_OBJ_CONTROLLER];
    controllers.clear();
    for (const std::string& name : names) {
      CIMInstance controller("QEL_ControllerView");
      controller.addProperty(fwtest::stringOf("CSName", name, true, true));
      controllers.push_back(controller);
    }
  }

  // The path needs a name of its own because it is handed on as a variable. Errors are not caught
  // here; they pass through to the caller, which is why the failure tests wrap this call in
  // raised.
  std::vector<CIMInstance> getSet(const std::string& className, std::vector<CIMProperty> keys) {
    CIMObjectPath path = classPath(className, std::move(keys));
    std::vector<CIMInstance> found;
    dedicated.getCIMInstance(path, found);
    return found;
  }

  // Declared before the providers, so the doubles are constructed first and destroyed last, and
  // exist for as long as the providers do.
  ExtentDoubles doubles;
  QELDedicatedStorageRedundancySet dedicated;
  ControllerCollection global{kGlobalRedundancySetRow};
  ControllerCollection failover{kFailoverCollectionRow};
};

TEST_F(RedundancySetTest, EachReadablePoolHasASetWhoseStatusShowsADedicatedSpare) {
  fwtest::LogCapture log;
  CIMObjectPath path = classPath(kDedicated);
  std::vector<CIMInstance> found;
  dedicated.enumerateInstances(path, found, false);
  // Three pools are cached, but the failed read of 1_0 costs that pool its set without ending the
  // enumeration with an error.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(describeProperties(found[0]),
            "InstanceID:18=RedundancySet_0_1 key;RedundancyStatus:20=2,;TypeOfSet:21=5,;MinNumberNeeded:22=0;"
            "MaxNumberSupported:22=0;");
  EXPECT_EQ(stringsOf(found, "InstanceID"), (std::vector<std::string>{"RedundancySet_0_1", "RedundancySet_0_2"}));
  // Pool 0_2 gets 4 where 0_1 gets 2. Its chunk of type 3 has group place 1, so type alone does
  // not make a dedicated spare; the one on 0_0_5 has type 3 and kNoGroup.
  EXPECT_NE(describeProperties(found[1]).find("RedundancyStatus:20=4,;"), std::string::npos);
  EXPECT_EQ(doubles.gateway.calls,
            (std::vector<std::string>{"GetVDPartition(0_1)", "GetVDPartition(0_2)", "GetVDPartition(1_0)"}));
  EXPECT_TRUE(log.has(fwtest::LogCapture::debug("GetPartition failed to get Concrete Extent")));

  // Names read the cache only, and name every pool.
  doubles.gateway.calls.clear();
  std::vector<CIMObjectPath> names;
  dedicated.enumerateInstanceNames(path, names);
  // Three names stand against two instances: 1_0 is listed although its chunks cannot be read, so
  // a name from this list is no promise that a get will succeed.
  EXPECT_EQ(names.size(), 3u);
  EXPECT_TRUE(doubles.gateway.calls.empty());
}

TEST_F(RedundancySetTest, GetSelectsThePoolThatTheSetIdNames) {
  struct Case {
    const char* className;
    const char* instanceId;
    std::vector<std::string> found;
  };
  // The id must have the expected prefix and a cached pool behind it: X_0_1 ends in a real pool
  // and still finds nothing, 9_9 is not in the cache, and the bare prefix names no pool. The
  // lower-case class name is accepted like the declared one.
  const std::vector<Case> cases = {
      {kDedicated, "RedundancySet_0_1", {"RedundancySet_0_1"}},
      {kDedicated, "RedundancySet_0_2", {"RedundancySet_0_2"}},
      {kDedicated, "X_0_1", {}},
      {kDedicated, "RedundancySet_9_9", {}},
      {kDedicated, "RedundancySet", {}},
      {"qel_dedicatedstorageredundancyset", "RedundancySet_0_1", {"RedundancySet_0_1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stringsOf(getSet(c.className, {fwtest::keyOf("InstanceID", c.instanceId)}), "InstanceID"), c.found)
        << c.className << " " << c.instanceId;
  }
  // The value would match a set, but it arrives under ElementName, and without an InstanceID key
  // the get finds nothing.
  EXPECT_TRUE(getSet(kDedicated, {fwtest::keyOf("ElementName", "RedundancySet_0_1")}).empty());
}

// The steps build on one another, since no change to the doubles is undone: failWith is still 8
// when the cache is taken away. New steps must allow for the state left by those above them.
TEST_F(RedundancySetTest, DedicatedSetFailures) {
  EXPECT_EQ(raised([&] { getSet(kDedicated, {fwtest::keyOf("InstanceID", "RedundancySet_1_0")}); }),
            std::make_pair(1u, std::string("Mehtod call failed")));
  // The pool's read now brings no chunk list. That is not an error: the set is still answered, but
  // the status of 0_1 goes from 2 to 4 because no spare can be found.
  doubles.gateway.answers["0_1"].withList = false;
  EXPECT_NE(describeProperties(getSet(kDedicated, {fwtest::keyOf("InstanceID", "RedundancySet_0_1")}).at(0))
                .find("RedundancyStatus:20=4,;"),
            std::string::npos);
  // A cache that answers with an error gives an empty result, whereas a cache that is not there at
  // all raises one, as the next step shows.
  doubles.cache.failWith = 8;
  EXPECT_TRUE(getSet(kDedicated, {fwtest::keyOf("InstanceID", "RedundancySet_0_1")}).empty());
  doubles.hasCache = false;
  EXPECT_EQ(raised([&] { getSet(kDedicated, {fwtest::keyOf("InstanceID", "RedundancySet_0_1")}); }),
            std::make_pair(1u, std::string("Failed to retrieve objects of QEL_DedicatedStorageRedundancySet")));
}

TEST_F(RedundancySetTest, ControllerCollectionsAreOnePerControllerAndGetComparesTheWholePath) {
  fwtest::LogCapture log;
  CIMObjectPath setPath = classPath("QEL_GlobalStorageRedundancySet");
  std::vector<CIMInstance> sets;
  global.enumerateInstances(setPath, sets, false);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(describeProperties(sets[1]),
            "InstanceID:18=GlobalRedundancySet_1 key;ElementName:18=GlobalRedundancySet_1;RedundancyStatus:20=0,;"
            "TypeOfSet:21=5,;MinNumberNeeded:22=0;MaxNumberSupported:22=0;");

  CIMObjectPath collectionPath = classPath("QEL_FailoverStorageExtentsCollection");
  std::vector<CIMInstance> collections;
  failover.enumerateInstances(collectionPath, collections, false);
  ASSERT_EQ(collections.size(), 2u);
  EXPECT_EQ(describeProperties(collections[0]),
            "InstanceID:18=FailOverExtentsCollection_0 key;ElementName:18=FailOverExtentsCollection_0;");

  struct Case {
    std::vector<CIMProperty> keys;
    size_t found;
  };
  // The second row has the right InstanceID plus a key that the collection's own path lacks, and
  // that alone makes the paths differ. The third names a controller that is not cached.
  const std::vector<Case> cases = {
      {{fwtest::keyOf("InstanceID", "GlobalRedundancySet_1")}, 1},
      {{fwtest::keyOf("InstanceID", "GlobalRedundancySet_1"), fwtest::keyOf("ElementName", "x")}, 0},
      {{fwtest::keyOf("InstanceID", "GlobalRedundancySet_2")}, 0},
  };
  for (const Case& c : cases) {
    CIMObjectPath path = classPath("QEL_GlobalStorageRedundancySet", c.keys);
    std::vector<CIMInstance> found;
    global.getCIMInstance(path, found);
    EXPECT_EQ(found.size(), c.found);
  }
  // The class named in another case answers the same (CIM class names
  // compare without case).
  log.reset();
  std::vector<CIMObjectPath> names;
  CIMObjectPath otherCase = classPath("QEL_FailOverStorageExtentsCollection");
  failover.enumerateInstanceNames(otherCase, names);
  EXPECT_EQ(names.size(), 2u);
  for (const char* line : {"Entering QELFailOverStorageExtentsCollection::enumerateInstanceNames",
                           "Entering QELFailOverStorageExtentsCollection::enumerateInstances",
                           "Exiting QELFailOverStorageExtentsCollection::enumerateInstances",
                           "Exiting QELFailOverStorageExtentsCollection::enumerateInstanceNames"}) {
    EXPECT_TRUE(log.has(fwtest::LogCapture::debug(line))) << line;
  }
}

TEST_F(RedundancySetTest, ControllerCollectionFailures) {
  CIMObjectPath path = classPath("QEL_GlobalStorageRedundancySet");
  std::vector<CIMInstance> found;
  cacheControllerNames({});
  global.enumerateInstances(path, found, false);
  EXPECT_TRUE(found.empty());
  // Here a cache error is raised, unlike in the dedicated set, which answers the same error with
  // nothing. The empty controller list just before is no error in itself.
  doubles.cache.failWith = 8;
  EXPECT_EQ(raised([&] { global.enumerateInstances(path, found, false); }),
            std::make_pair(1u, std::string("Failed to retrieve controller objects")));
  doubles.hasCache = false;
  EXPECT_EQ(raised([&] { global.enumerateInstances(path, found, false); }),
            std::make_pair(1u, std::string("Failed to retrieve objects of QEL_GlobalStorageRedundancySet")));
}

}  // namespace
}  // namespace hhrtest
