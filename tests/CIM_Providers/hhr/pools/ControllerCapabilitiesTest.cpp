// The two per-controller capabilities classes over a cache of controllers 0
// and 2: their fixed properties in order, the get by the whole path (host and
// namespace aside), the class check without regard to letter case, the
// missing cache and a failing lookup, and the primordial capabilities'
// methods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/pools/QEL_PrimordialStoragePoolCapabilities.h"
#include "CIM_Providers/hhr/pools/QEL_StorageConfigurationCapabilities.h"
#include "tests/CIM_Providers/hhr/pools/PoolTestDoubles.h"

namespace hhrtest {
namespace {

// Runs two capabilities providers against one fake cache and checks that they answer alike except
// in their class names, ids and fixed values. The fixture caches controllers 0 and 2, and the
// tables reach either provider through a pointer to their common base. Expected instances are
// built as text and compared whole, so a change in property order or type fails as surely as a
// changed value. Requests that match nothing give empty lists, while a wrong class or a missing
// cache raises an exception.
CIMObjectPath pathOf(const std::string& className, std::vector<CIMProperty> keys = {},
                     const std::string& nameSpace = "root/qel") {
  return CIMObjectPath("", nameSpace, className, std::move(keys));
}

class ControllerCapabilitiesTest : public ::testing::Test {
 protected:
  // Number 1 is left out, so a get can ask for a well-formed id whose controller does not exist.
  ControllerCapabilitiesTest() { cacheControllers(doubles, {"qelController_0", "qelController_2"}); }

  StorageDoubles doubles;
  QEL_PrimordialStoragePoolCapabilities primordial;
  QEL_StorageConfigurationCapabilities configuration;
};

TEST_F(ControllerCapabilitiesTest, OneInstancePerControllerWithTheFixedValues) {
  const std::string uint16 = std::to_string(PDT_UINT16);
  std::string zeros;
  // These eleven properties are all 16-bit and 0, and they follow one another in the instance, so
  // one loop writes their text in the order expected. The trailing comma is how describeProperties
  // ends each 16-bit value.
  for (const char* name :
       {"DataRedundancyMax", "DataRedundancyMin", "DataRedundancyDefault", "PackageRedundancyMax",
        "PackageRedundancyMin", "PackageRedundancyDefault", "DeltaReservationMax", "DeltaReservationMin",
        "DeltaReservationDefault", "ExtentStripeLengthDefault", "ParityLayoutDefault"})
    zeros += std::string(name) + ":" + uint16 + "=0,;";
  const std::string boolean = std::to_string(PDT_BOOLEAN);
  // ElementType comes before the key here, whereas the configuration class puts InstanceID first.
  // The stripe depth is a 64-bit value, so it stays outside the loop and has no comma.
  auto primordialOf = [&](const std::string& id) {
    return "ElementType:" + uint16 + "=5,;InstanceID:" + std::to_string(PDT_STRING) + "=" + id +
           " key;NoSinglePointOfFailure:" + boolean + "=false;NoSinglePointOfFailureDefault:" + boolean + "=false;" +
           zeros + "UserDataStripeDepthDefault:" + std::to_string(PDT_UINT64) + "=0;";
  };
  // Arrays and single 16-bit values print alike, so only the type number tells them apart:
  // SupportedCopyTypes is an array holding 2, InitialReplicationState a plain 2.
  const std::string uint16a = std::to_string(PDT_UINT16_ARRAY);
  auto configurationOf = [&](const std::string& id) {
    return "InstanceID:" + std::to_string(PDT_STRING) + "=StorageConfigurationCapabilities_" + id +
           " key;SupportedAsynchronousActions:" + uint16a + "=2,4,5,7,8,9,;SupportedSynchronousActions:" + uint16a +
           "=3,6,;SupportedStorageElementTypes:" + uint16a + "=2,3,;SupportedStoragePoolFeatures:" + uint16a +
           "=2,3,;SupportedStorageElementFeatures:" + uint16a + "=2,3,4,5,6,;SupportedCopyTypes:" + uint16a +
           "=2,;InitialReplicationState:" + uint16 + "=2,;";
  };

  CIMObjectPath primordialPath = pathOf("QEL_PrimordialStoragePoolCapabilities");
  std::vector<CIMInstance> found(1);  // entries already there stay in front
  primordial.enumerateInstances(primordialPath, found, false);
  // One entry put there beforehand plus controllers 0 and 2 make three.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(describeProperties(found[1]), primordialOf("0"));
  EXPECT_EQ(describeProperties(found[2]), primordialOf("2"));

  CIMObjectPath configurationPath = pathOf("QEL_StorageConfigurationCapabilities");
  // Enumeration appends, so without this the next count would be 3 + 2 = 5.
  found.clear();
  configuration.enumerateInstances(configurationPath, found, false);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(describeProperties(found[0]), configurationOf("0"));
  EXPECT_EQ(describeProperties(found[1]), configurationOf("2"));

  std::vector<CIMObjectPath> names;
  configuration.enumerateInstanceNames(configurationPath, names);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1], pathOf("QEL_StorageConfigurationCapabilities",
                             {keyOf("InstanceID", "StorageConfigurationCapabilities_2")}));
}

TEST_F(ControllerCapabilitiesTest, GetByTheWholePath) {
  struct Case {
    ControllerCapabilities* provider;
    CIMObjectPath path;
    bool found;
  };
  // The namespace and the letter case of the class name do not matter, but the id must match in
  // full. "1" has no cached controller, "1_7" is not a plain controller number, and a bare "2"
  // lacks the prefix that the configuration class puts in its ids.
  const Case cases[] = {
      {&primordial, pathOf("QEL_PrimordialStoragePoolCapabilities", {keyOf("InstanceID", "2")}), true},
      {&primordial, pathOf("QEL_PrimordialStoragePoolCapabilities", {keyOf("InstanceID", "2")}, "root/other"), true},
      {&primordial, pathOf("qel_primordialstoragepoolcapabilities", {keyOf("InstanceID", "0")}), true},
      {&primordial, pathOf("QEL_PrimordialStoragePoolCapabilities", {keyOf("InstanceID", "1")}), false},
      {&primordial, pathOf("QEL_PrimordialStoragePoolCapabilities", {keyOf("InstanceID", "1_7")}), false},
      {&primordial, pathOf("QEL_PrimordialStoragePoolCapabilities", {keyOf("InstanceID", "")}), false},
      {&configuration,
       pathOf("QEL_StorageConfigurationCapabilities", {keyOf("InstanceID", "StorageConfigurationCapabilities_2")}),
       true},
      {&configuration, pathOf("QEL_StorageConfigurationCapabilities", {keyOf("InstanceID", "2")}), false},
  };
  for (const Case& c : cases) {
    CIMObjectPath path = c.path;
    std::vector<CIMInstance> found;
    c.provider->getCIMInstance(path, found);
    // A miss shows as an empty list. An exception here would end the test.
    EXPECT_EQ(found.size(), c.found ? 1u : 0u) << path.toString();
  }
}

TEST_F(ControllerCapabilitiesTest, RequestFailures) {
  struct Case {
    ControllerCapabilities* provider;
    std::string className;
    bool hasCache;
    uint32_t code;
  };
  // The first two cases keep the cache, so the code 5 can come only from the foreign class name.
  // The last two use the right class, so their code 1 comes from the missing cache.
  const Case cases[] = {
      {&primordial, "QEL_StorageConfigurationCapabilities", true, 5},
      {&configuration, "QEL_PrimordialStoragePoolCapabilities", true, 5},
      {&primordial, "QEL_PrimordialStoragePoolCapabilities", false, 1},
      {&configuration, "QEL_StorageConfigurationCapabilities", false, 1},
  };
  for (const Case& c : cases) {
    doubles.hasCache = c.hasCache;
    CIMObjectPath path = pathOf(c.className, {keyOf("InstanceID", "0")});
    std::vector<CIMInstance> found;
    std::vector<CIMObjectPath> names;
    // EXPECT_THROW sees only the type of an exception. The inner catch therefore checks the code
    // first and then throws again; without the rethrow the outer check would report that nothing
    // was thrown.
    EXPECT_THROW(
        try { c.provider->getCIMInstance(path, found); } catch (const CIMException& e) {
          EXPECT_EQ(e.getErrCode(), c.code) << c.className;
          throw;
        },
        CIMException);
    EXPECT_THROW(c.provider->enumerateInstanceNames(path, names), CIMException);
    // A refused request must leave the caller's lists untouched.
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(names.empty());
  }

  // A lookup that finds no controller is an empty answer, not an error.
  doubles.hasCache = true;
  // The empty list removes both controllers while the cache itself stays available, which
  // separates "nothing found" from "no cache".
  cacheControllers(doubles, {});
  CIMObjectPath path = pathOf("QEL_PrimordialStoragePoolCapabilities");
  std::vector<CIMInstance> found;
  primordial.enumerateInstances(path, found, false);
  EXPECT_TRUE(found.empty());
}

TEST_F(ControllerCapabilitiesTest, MethodsOfThePrimordialCapabilitiesAndNoneOfTheOther) {
  // The routine's own code reaches the client unchanged here, for example 3 stays 3, whereas the
  // concrete pool capabilities turn failures into 4. An exception gives 8 and a missing gateway 5,
  // also for a name in lower case.
  const std::vector<MethodCase> cases = {
      {"CreateSetting", 0, false, true, 0, true},  {"CreateSetting", 4, false, true, 4, true},
      {"CreateSetting", 3, false, true, 3, true},  {"GetSupportedParityLayouts", 1, false, true, 1, true},
      {"CreateSetting", 0, true, true, 8, true},   {"CreateSetting", 0, false, false, 5, false},
      {"createsetting", 0, false, true, 0, true},  {"createsetting", 0, false, false, 5, false},
  };
  const CIMObjectPath path = pathOf("QEL_PrimordialStoragePoolCapabilities", {keyOf("InstanceID", "0")});
  checkMethodCases(primordial, path, doubles, cases);

  // Clears the record so that the check below does not depend on which case came last in the
  // table.
  doubles.gateway.executed.clear();
  CIMMethodParam in;
  CIMMethodParam out;
  // The helper has switched the gateway back on, so 7 is the class's own answer and not a sign of
  // a missing gateway.
  EXPECT_EQ(configuration.invokeMethod(pathOf("QEL_StorageConfigurationCapabilities"), "CreateSetting", in, out), 7u);
  EXPECT_TRUE(doubles.gateway.executed.empty());
}

}  // namespace
}  // namespace hhrtest
