// The concrete pool capabilities over cached logical drives with and without
// their "SC" values and level: the properties per drive, the get by
// InstanceID, the request failures and the method results (failures all 4).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/pools/QEL_ConcreteStoragePoolCapabilities.h"
#include "tests/CIM_Providers/hhr/pools/PoolTestDoubles.h"

namespace hhrtest {
namespace {

// Fills a fake cache with four logical drives and compares what the provider answers with exact
// property text, error codes and method results. The fixture's constructor caches the drives after
// the provider exists, so a test passes only if the provider reads the cache at request time.
// Enumerations and gets take a path built here, where an empty key list means the whole class.
// Refusals and method calls go through shared table helpers, which switch the cache or gateway off
// for single cases and back on at the end.
CIMObjectPath capabilitiesPath(std::vector<CIMProperty> keys = {}) {
  return CIMObjectPath("", "root/qel", "QEL_ConcreteStoragePoolCapabilities", std::move(keys));
}

class ConcretePoolCapabilities : public ::testing::Test {
 protected:
  // The four drives cover the level cases: 5 is a named RAID level, 15 reads as a simple volume,
  // none gives no ElementName, and 20 is an invalid level. Only 0_1 carries "SC" values.
  ConcretePoolCapabilities() {
    CIMInstance withLayout = logicalDrive("0_1", 5, true);
    withLayout.addProperty(uint16Property("SCParityLayoutDefault", 2));
    withLayout.addProperty(uint64Property("SCUserDataStripeDepthDefault", 262144));
    doubles.cache.objects[QEL_OBJ_CONCRETE_POOL] = {withLayout, logicalDrive("0_3", 15, false),
                                                    logicalDrive("1_2", std::nullopt, false),
                                                    logicalDrive("1_4", 20, false)};
  }

  std::vector<CIMInstance> get(std::vector<CIMProperty> keys) {
    CIMObjectPath path = capabilitiesPath(std::move(keys));
    std::vector<CIMInstance> found;
    capabilities.getCIMInstance(path, found);
    return found;
  }

  StorageDoubles doubles;
  QEL_ConcreteStoragePoolCapabilities capabilities;
};

TEST_F(ConcretePoolCapabilities, OnePerLogicalDriveWithWhatTheDriveCarries) {
  CIMObjectPath all = capabilitiesPath();
  std::vector<CIMInstance> found;
  capabilities.enumerateInstances(all, found, false);
  ASSERT_EQ(found.size(), 4u);
  const std::string s = std::to_string(PDT_STRING);
  const std::string u16 = std::to_string(PDT_UINT16);
  const std::string b = std::to_string(PDT_BOOLEAN);
  // The order is the provider's, not the cache's: the drive stores its package values before its
  // data values, yet they come out after them. The drive has no "SCPackageRedundancyDefault", so
  // that property is left out rather than reported as 0.
  EXPECT_EQ(describeProperties(found[0]),
            "InstanceID:" + s + "=0_1 key;ElementType:" + u16 + "=5,;ElementName:" + s + "=RAID 5;" +
                "NoSinglePointOfFailure:" + b + "=true;NoSinglePointOfFailureDefault:" + b + "=true;" +
                "DataRedundancyMax:" + u16 + "=2,;DataRedundancyMin:" + u16 + "=1,;DataRedundancyDefault:" + u16 +
                "=1,;PackageRedundancyMax:" + u16 + "=2,;PackageRedundancyMin:" + u16 + "=0,;" +
                "ParityLayoutDefault:" + u16 + "=2,;UserDataStripeDepthDefault:" + std::to_string(PDT_UINT64) +
                "=262144;");
  EXPECT_EQ(describeProperties(found[1]),
            "InstanceID:" + s + "=0_3 key;ElementType:" + u16 + "=5,;ElementName:" + s + "=SIMPLE VOLUME;");
  // Without a level the ElementName is absent, not empty.
  EXPECT_EQ(describeProperties(found[2]), "InstanceID:" + s + "=1_2 key;ElementType:" + u16 + "=5,;");
  EXPECT_EQ(describeProperties(found[3]),
            "InstanceID:" + s + "=1_4 key;ElementType:" + u16 + "=5,;ElementName:" + s + "=INVALID RAID LEVEL;");
}

TEST_F(ConcretePoolCapabilities, GetByInstanceId) {
  // The InstanceID key is found by name, so an unrelated key in front of it does no harm.
  std::vector<CIMInstance> found = get({keyOf("Other", "x"), keyOf("InstanceID", "0_3")});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(stringValue(*found[0].getPropertyByName("InstanceID")), "0_3");
  // An unknown id, an empty one and a key of the wrong type give an empty answer. Only a missing
  // InstanceID key is an error.
  for (const CIMProperty& key : {keyOf("InstanceID", "0_2"), keyOf("InstanceID", ""), uint16Property("InstanceID", 3)}) {
    EXPECT_TRUE(get({key}).empty()) << key.getName();
  }
}

TEST_F(ConcretePoolCapabilities, RequestFailures) {
  // Messages are compared exactly, including the two spaces after "for". Without a cache, get and
  // enumeration share code 1 but differ in text.
  checkRefusedRequests(
      capabilities, "QEL_ConcreteStoragePoolCapabilities", doubles,
      {
          {"no InstanceID key", {keyOf("PoolId", "0_3")}, true, 20,
           "Key is not proper for  QEL_ConcreteStoragePoolCapabilities getInstance"},
          {"no cache, get", {keyOf("InstanceID", "0_3")}, false, 1,
           "Failed to retrieve cache pointer for QEL_ConcreteStoragePoolCapabilities"},
          {"no cache, enumeration", {}, false, 1, "Failed to retrieve objects of QEL_ConcreteStoragePoolCapabilities"},
      });
}

TEST_F(ConcretePoolCapabilities, MethodResults) {
  // A nonzero routine result, such as 13 or 1, and an exception both become 4, while a missing
  // gateway gives 2. GetAvailableExtents is called without a gateway and still gives 1, so the
  // name is checked before the gateway.
  checkMethodCases(capabilities, capabilitiesPath({keyOf("InstanceID", "0_1")}), doubles,
                   {
                       {"CreateSetting", 0, false, true, 0, true},
                       {"CreateSetting", 13, false, true, 4, true},
                       {"GetSupportedParityLayouts", 1, false, true, 4, true},
                       {"CreateSetting", 0, true, true, 4, true},
                       {"CreateSetting", 0, false, false, 2, false},
                       {"createsetting", 0, false, true, 0, true},
                       {"GetAvailableExtents", 0, false, false, 1, false},
                   });
}

}  // namespace
}  // namespace hhrtest
