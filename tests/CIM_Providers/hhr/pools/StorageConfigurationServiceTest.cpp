// The storage configuration service over a cache of two controllers and a
// gateway that records the routines it is asked to run: its keys per
// controller, the get rule (the whole path must match; a "Name" without a
// controller number finds nothing), the missing-key and missing-cache
// failures, and the method results.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/pools/QEL_StorageConfigurationService.h"
#include "tests/CIM_Providers/hhr/pools/PoolTestDoubles.h"

namespace hhrtest {
namespace {

using namespace CIM_NS::hhr;

// Checks a service that exists once per cached controller and is identified by four keys, two of
// which contain the controller number. The fixture caches controllers 0 and 1, and its static
// helpers build the request paths and the expected ones alike, so a comparison covers the class
// name and all the keys. Gets are tried with numbers that are padded, too large or inconsistent
// between the keys. Method calls run against a recording gateway, which shows whether a routine
// was really reached.
class StorageConfigurationService : public ::testing::Test {
 protected:
  StorageConfigurationService() { cacheControllers(doubles, {"qelController_0", "qelController_1"}); }

  static CIMObjectPath servicePath(std::vector<CIMProperty> keys) {
    return CIMObjectPath("", "root/qel", "QEL_StorageConfigurationService", std::move(keys));
  }
  // The two names are separate parameters so that a test can make them disagree. Both class name
  // keys are fixed.
  static std::vector<CIMProperty> serviceKeys(const std::string& name, const std::string& systemName) {
    return {keyOf("Name", name), keyOf("SystemName", systemName),
            keyOf("CreationClassName", "QEL_StorageConfigurationService"),
            keyOf("SystemCreationClassName", "QEL_ControllerComputerSystem")};
  }
  StorageDoubles doubles;
  QEL_StorageConfigurationService service;
};

TEST_F(StorageConfigurationService, OneServicePerControllerWithFourKeys) {
  CIMObjectPath path = servicePath({});
  std::vector<CIMObjectPath> names;
  service.enumerateInstanceNames(path, names);
  ASSERT_EQ(names.size(), 2u);
  // Index 1 is the second cached controller, so the answers follow the order of the cache.
  EXPECT_EQ(names[1], servicePath(serviceKeys("StorageConfigurationService_1", "qelController_1")));
  std::vector<CIMInstance> instances;
  service.enumerateInstances(path, instances, false);
  ASSERT_EQ(instances.size(), 2u);
  EXPECT_EQ(instances[0].getPath(), servicePath(serviceKeys("StorageConfigurationService_0", "qelController_0")));

  cacheControllers(doubles, {});
  // The list still holds the two earlier names, which would make the check for an empty answer
  // fail.
  names.clear();
  service.enumerateInstanceNames(path, names);
  EXPECT_TRUE(names.empty());
}

TEST_F(StorageConfigurationService, GetAnswersOnlyTheWholePathOfAnExistingController) {
  struct Case {
    std::vector<CIMProperty> keys;
    bool found;
  };
  // A get needs all four keys to fit one cached controller. 65536 would wrap to 0 in 16 bits, and
  // controller 0 exists, so that case guards against a number cut short being accepted. Likewise
  // "_01" must not pass for 1, and a correct Name alone is not enough.
  const Case cases[] = {
      {serviceKeys("StorageConfigurationService_1", "qelController_1"), true},
      {serviceKeys("StorageConfigurationService_01", "qelController_1"), false},
      {serviceKeys("StorageConfigurationService_1", "qelController_0"), false},
      {serviceKeys("StorageConfigurationService_7", "qelController_7"), false},
      {serviceKeys("StorageConfigurationService_x", "qelController_x"), false},
      {serviceKeys("StorageConfigurationService_70000", "qelController_70000"), false},
      {serviceKeys("StorageConfigurationService_65536", "qelController_0"), false},
      {serviceKeys("StorageConfigurationService_", "qelController_"), false},
      {serviceKeys("", ""), false},
      {{keyOf("Name", "StorageConfigurationService_1")}, false},
  };
  for (const Case& c : cases) {
    CIMObjectPath path = servicePath(c.keys);
    std::vector<CIMInstance> found;
    service.getCIMInstance(path, found);
    EXPECT_EQ(found.size(), c.found ? 1u : 0u) << path.toString();
  }
}

TEST_F(StorageConfigurationService, RequestFailures) {
  // The key is missing altogether here. A Name that is present but empty finds nothing and raises
  // no error, as the get cases show.
  CIMObjectPath withoutName = servicePath({keyOf("SystemName", "qelController_1")});
  std::vector<CIMInstance> found;
  try {
    service.getCIMInstance(withoutName, found);
    // Reached only if the get returns normally. ADD_FAILURE marks the test as failed but lets it
    // run on to the cache check.
    ADD_FAILURE() << "a get without a Name key raised nothing";
  } catch (const CIMException& e) {
    EXPECT_EQ(e.getErrCode(), 20u);
    EXPECT_EQ(e.getErrMessage(), "Key is not proper for  QEL_StorageConfigurationService getInstance");
  }

  // This needs no reset, since each test gets a new fixture with its own doubles.
  doubles.hasCache = false;
  CIMObjectPath all = servicePath({});
  std::vector<CIMObjectPath> names;
  try {
    service.enumerateInstanceNames(all, names);
    ADD_FAILURE() << "an enumeration without a cache raised nothing";
  } catch (const CIMException& e) {
    EXPECT_EQ(e.getErrCode(), 1u);
    EXPECT_EQ(e.getErrMessage(), "Failed to retrieve objects of QEL_StorageConfigurationService");
  }
}

TEST_F(StorageConfigurationService, MethodResults) {
  // Codes from the routine pass through, an exception gives 8 and a missing gateway 5. An unknown
  // or empty name gives 1 when there is a gateway, but "Frobnicate" without one gives 5: this
  // class looks for the gateway before the name, the reverse of the primordial pool.
  checkMethodCases(service, servicePath(serviceKeys("StorageConfigurationService_1", "qelController_1")), doubles,
                   {
                       {"CreateOrModifyStoragePool", 0, false, true, 0, true},
                       {"DeleteStoragePool", 4, false, true, 4, true},
                       {"DeleteStoragePool", 0, true, true, 8, true},
                       {"DeleteStoragePool", 0, false, false, 5, false},
                       {"ReturnToStoragePool", 1, false, true, 1, true},
                       {"CreateOrModifyElementFromElements", 1, false, true, 1, true},
                       {"CreateOrModifyElementFromStoragePool", 1, false, true, 1, true},
                       {"deletestoragepool", 0, false, true, 0, true},
                       {"GetSupportedParityLayouts", 0, false, true, 1, false},
                       {"", 0, false, true, 1, false},
                       {"Frobnicate", 0, false, false, 5, false},
                   });
}

}  // namespace
}  // namespace hhrtest
