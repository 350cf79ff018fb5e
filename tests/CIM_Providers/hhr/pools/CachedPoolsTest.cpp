// The concrete pool and the storage volume, served from the cache's logical
// drive and volume instances through their prefixes: get and enumeration
// without the prefix, the refused modification, and the methods of each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/pools/QEL_ConcreteStoragePool.h"
#include "CIM_Providers/hhr/pools/QEL_StorageVolume.h"
#include "tests/CIM_Providers/hhr/pools/PoolTestDoubles.h"

namespace hhrtest {
namespace {

// Each test starts with the same two logical drives and two volumes in the cache. The ids 0_1 and
// 0_3 leave a gap, so a lookup of 0_2 can show that only an exact id matches.
class CachedPools : public ::testing::Test {
 protected:
  CachedPools() {
    doubles.cache.objects[QEL_OBJ_CONCRETE_POOL] = {logicalDrive("0_1", 5, true), logicalDrive("0_3", 15, true)};
    doubles.cache.objects[QEL_OBJ_STORAGE_VOLUME] = {storageVolume("0_1"), storageVolume("0_3")};
  }

  // Declared ahead of the two plug-ins, so the doubles are built before them and destroyed after
  // them.
  StorageDoubles doubles;
  QEL_ConcreteStoragePool pool;
  QEL_StorageVolume volume;
};

TEST_F(CachedPools, GetAndEnumerationShowTheViewWithoutItsPrefix) {
  CIMObjectPath poolPath = classPath("QEL_ConcreteStoragePool", {keyOf("InstanceID", "0_3")});
  std::vector<CIMInstance> found;
  pool.getCIMInstance(poolPath, found);
  ASSERT_EQ(found.size(), 1u);
  const std::string s = std::to_string(PDT_STRING);
  // The whole description is compared, so the names must have lost their prefix, InstanceID must
  // be the only key, and the RAID level must be 15, which belongs to 0_3 and not to 0_1.
  EXPECT_EQ(describeProperties(found[0]), "InstanceID:" + s + "=0_3 key;ElementName:" + s + "=pool 0_3;RAIDLevel:" +
                                    std::to_string(PDT_UINT32) + "=15;");

  // A volume is found by three keys, where the pool needs only its InstanceID.
  CIMObjectPath volumePath =
      classPath("QEL_StorageVolume", {keyOf("SystemName", "qelController_0"),
                                   keyOf("CreationClassName", "QEL_StorageVolume"), keyOf("DeviceID", "0_1")});
  found.clear();
  volume.getCIMInstance(volumePath, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(stringValue(*found[0].getPropertyByName("ElementName")), "volume 0_1");

  // An id in the gap, an id that starts with another number and an empty id each leave the output
  // empty.
  for (const char* missing : {"0_2", "1_1", ""}) {
    CIMObjectPath path = classPath("QEL_ConcreteStoragePool", {keyOf("InstanceID", missing)});
    found.clear();
    pool.getCIMInstance(path, found);
    EXPECT_TRUE(found.empty()) << missing;
  }

  std::vector<CIMObjectPath> names;
  CIMObjectPath all = classPath("QEL_StorageVolume");
  volume.enumerateInstanceNames(all, names);
  ASSERT_EQ(names.size(), 2u);
  // The names carry the same number of keys that the get above had to supply.
  EXPECT_EQ(names[1].getKeyBindings().size(), 3u);
}

TEST_F(CachedPools, ModificationIsRefusedAndReachesNothing) {
  // Both plug-ins are called through their common base. The volume is given the pool's path and
  // instance as well and must refuse them with the same code.
  AbstractCachedInstanceProviderPlugin* classes[] = {&pool, &volume};
  for (AbstractCachedInstanceProviderPlugin* plugin : classes) {
    CIMObjectPath path = classPath("QEL_ConcreteStoragePool", {keyOf("InstanceID", "0_1")});
    CIMInstance changed("QEL_ConcreteStoragePool");
    changed.addProperty(fwtest::stringOf("ElementName", "renamed"));
    // An empty property list and one that names the changed property are both tried, and neither
    // gets past the refusal.
    for (std::vector<std::string> list : {std::vector<std::string>{}, std::vector<std::string>{"ElementName"}}) {
      try {
        plugin->modifyInstance(path, changed, list);
        // Reached only when the call returns normally, which would otherwise let the test pass
        // without a refusal.
        ADD_FAILURE() << "a modification raised nothing";
      } catch (const CIMException& e) {
        EXPECT_EQ(e.getErrCode(), 7u);
      }
    }
  }
  EXPECT_TRUE(doubles.gateway.modifiedChanges.empty());
}

TEST_F(CachedPools, MethodResults) {
  // Unlike the job view, the pool hands the routine's own answer on: 13 comes back as 13. A method
  // it does not have gives 1, and the two rows with a changed flag give 8 and 5.
  checkMethodCases(pool, classPath("QEL_ConcreteStoragePool", {keyOf("InstanceID", "0_1")}), doubles,
                   {
                       {"GetAvailableExtents", 13, false, true, 13, true},
                       {"GetSupportedSizes", 0, false, true, 0, true},
                       {"GetSupportedSizeRange", 0, true, true, 8, true},
                       {"GetAvailableExtents", 0, false, false, 5, false},
                       {"RequestStateChange", 0, false, true, 1, false},
                   });
  // The volume answers 7 whatever the name, be it a method the pool does have, an unknown one or
  // an empty one, and the routine is not run.
  for (const char* method : {"GetAvailableExtents", "CreateSetting", ""}) {
    CIMMethodParam in;
    CIMMethodParam out;
    EXPECT_EQ(volume.invokeMethod(classPath("QEL_StorageVolume"), method, in, out), 7u) << method;
  }
  EXPECT_TRUE(doubles.gateway.executed.empty());
}

}  // namespace
}  // namespace hhrtest
