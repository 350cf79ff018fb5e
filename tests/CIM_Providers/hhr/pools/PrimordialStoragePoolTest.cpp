// The primordial pool over a cache of controllers 1 and 2 whose drives carry
// sizes or lack one: its properties and 64-bit sums per controller, the get
// rule (the whole key must be a controller number), the missing-key and
// missing-cache failures, and the size methods it forwards.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/pools/QEL_PrimordialStoragePool.h"
#include "tests/CIM_Providers/hhr/pools/PoolTestDoubles.h"

namespace hhrtest {
namespace {

// Builds drives with or without size values and checks how the provider adds them up into one pool
// per cached controller. The fixture caches controllers and drives separately: a drive counts only
// for the controller its system name gives, and the controller list alone decides which pools
// exist. Enumeration is compared as exact text, and gets are tried with ids that resemble a
// controller number without being one. The shared helpers then cover refusals and forwarded
// methods.
CIMInstance drive(const std::string& systemName, std::optional<uint64_t> blockSize, std::optional<uint64_t> blocks,
                  std::optional<uint64_t> consumable) {
  CIMInstance instance("QEL_DiskDrive");
  instance.addProperty(keyOf("DDSystemName", systemName));
  if (blockSize) instance.addProperty(uint64Property("SEBlockSize", *blockSize));
  if (blocks) instance.addProperty(uint64Property("SENumberOfBlocks", *blocks));
  if (consumable) instance.addProperty(uint64Property("SEConsumableBlocks", *consumable));
  return instance;
}

CIMObjectPath poolPath(std::vector<CIMProperty> keys = {}) {
  return CIMObjectPath("", "root/qel", "QEL_PrimordialStoragePool", std::move(keys));
}

class PrimordialStoragePool : public ::testing::Test {
 protected:
  // Controller 1 has no drives, so its pool must show sizes of 0. The last drive belongs to
  // controller 3, which is not cached, so it must neither create a pool nor add to another.
  PrimordialStoragePool() {
    cacheControllers(doubles, {"qelController_1", "qelController_2"});
    doubles.cache.objects[QEL_OBJ_PHYSICAL_DEVICE] = {
        drive("qelController_2", 512, 1000, 600),
        drive("qelController_2", 512, 1000, 400),
        // Without consumable blocks it counts in neither sum.
        drive("qelController_2", 512, 5000, std::nullopt),
        // 4 TiB of 4K blocks: the sums need 64 bits.
        drive("qelController_2", 4096, 1ull << 30, 1ull << 30),
        drive("qelController_3", 512, 1000, 1000),
    };
  }

  std::vector<CIMInstance> enumerate() {
    CIMObjectPath path = poolPath();
    std::vector<CIMInstance> found;
    pool.enumerateInstances(path, found, false);
    return found;
  }

  StorageDoubles doubles;
  QEL_PrimordialStoragePool pool;
};

TEST_F(PrimordialStoragePool, OnePoolPerControllerSizedByItsOwnDrives) {
  const std::vector<CIMInstance> found = enumerate();
  ASSERT_EQ(found.size(), 2u);
  const std::string s = std::to_string(PDT_STRING);
  const std::string u64 = std::to_string(PDT_UINT64);
  const std::string b = std::to_string(PDT_BOOLEAN);
  // The id, both names and the PoolId come from the same controller number; only the two sums vary
  // independently.
  auto poolOf = [&](const std::string& n, uint64_t total, uint64_t remaining) {
    return "InstanceID:" + s + "=" + n + " key;ElementName:" + s + "=PrimordialPool_" + n + ";Name:" + s +
           "=PrimordialPool_" + n + ";PoolId:" + s + "=" + n + ";TotalManagedSpace:" + u64 + "=" +
           std::to_string(total) + ";RemainingManagedSpace:" + u64 + "=" + std::to_string(remaining) +
           ";Primordial:" + b + "=true;";
  };
  EXPECT_EQ(describeProperties(found[0]), poolOf("1", 0, 0));
  // 4096 * 2^30 is 4398046511104 bytes. The ull suffix makes the shift 64 bits wide; as a plain
  // int it would overflow.
  const uint64_t big = 4096ull << 30;
  // The total is 2 * 1000 * 512 = 1024000 plus big. The remaining space is (600 + 400) * 512 =
  // 512000 plus big. Had the drive without consumable blocks been counted, the total would be 5000
  // * 512 = 2560000 higher.
  EXPECT_EQ(describeProperties(found[1]), poolOf("2", 2 * 1000 * 512 + big, 1000 * 512 + big));
  EXPECT_EQ(found[1].getPath(), poolPath({keyOf("InstanceID", "2")}));

  // The drives stay cached, yet no pool is left, because pools follow controllers and not drives.
  doubles.cache.objects[QEL_OBJ_CONTROLLER].clear();
  EXPECT_TRUE(enumerate().empty());
}

TEST_F(PrimordialStoragePool, GetAnswersOnlyAWholeControllerNumber) {
  struct Case {
    std::vector<CIMProperty> keys;
    bool found;
  };
  // "02" has the right value but not the right text, and 70000 does not fit in 16 bits. The last
  // key holds the number 2 as an integer instead of a string, which finds nothing but raises no
  // error.
  const Case cases[] = {
      {{keyOf("InstanceID", "2")}, true},
      {{keyOf("InstanceID", "1_7")}, false},
      {{keyOf("InstanceID", "02")}, false},
      {{keyOf("InstanceID", "7")}, false},
      {{keyOf("InstanceID", "x")}, false},
      {{keyOf("InstanceID", "70000")}, false},
      {{keyOf("InstanceID", "")}, false},
      {{uint16Property("InstanceID", 2)}, false},
  };
  for (const Case& c : cases) {
    CIMObjectPath path = poolPath(c.keys);
    std::vector<CIMInstance> found;
    pool.getCIMInstance(path, found);
    // ASSERT stops the test on a wrong count, so front() below is not called on an empty list.
    ASSERT_EQ(found.size(), c.found ? 1u : 0u) << path.toString();
    if (c.found) {
      EXPECT_EQ(stringValue(*found.front().getPropertyByName("Name")), "PrimordialPool_2");
    }
  }
}

TEST_F(PrimordialStoragePool, RequestFailures) {
  // A key list without InstanceID gives code 20 even though the cache is there. Without a cache,
  // get and enumeration raise the same code and the same text.
  checkRefusedRequests(pool, "QEL_PrimordialStoragePool", doubles,
                       {
                           {"no InstanceID key", {keyOf("PoolId", "2")}, true, 20,
                            "Key is not proper for  QEL_PrimordialStoragePool getInstance"},
                           {"no cache, get", {keyOf("InstanceID", "2")}, false, 1,
                            "Failed to retrieve objects of QEL_PrimordialStoragePool"},
                           {"no cache, enumeration", {}, false, 1,
                            "Failed to retrieve objects of QEL_PrimordialStoragePool"},
                       });
}

TEST_F(PrimordialStoragePool, MethodResults) {
  // Routine codes pass through unchanged, an exception gives 8 and a missing gateway 5.
  // CreateSetting is not a method of this class and gives 1 even without a gateway, so the name is
  // checked first.
  checkMethodCases(pool, poolPath({keyOf("InstanceID", "2")}), doubles,
                   {
                       {"GetAvailableExtents", 0, false, true, 0, true},
                       {"GetAvailableExtents", 4, false, true, 4, true},
                       {"GetSupportedSizes", 0, false, true, 0, true},
                       {"GetSupportedSizeRange", 0, true, true, 8, true},
                       {"GetSupportedSizeRange", 0, false, false, 5, false},
                       {"getavailableextents", 0, false, true, 0, true},
                       {"CreateSetting", 0, false, false, 1, false},
                   });
}

}  // namespace
}  // namespace hhrtest
