// The spare configuration service and its capabilities: one of each per
// cached controller, the get that the id's controller number selects, and
// the service's methods handed to the routine of the same name.
#include <gtest/gtest.h>

#include "CIM_Providers/hhr/sparing/QELSpareConfigurationCapabilities.h"
#include "CIM_Providers/hhr/sparing/QELSpareConfigurationService.h"
#include "tests/CIM_Providers/hhr/extents/ExtentDoubles.h"

namespace hhrtest {
namespace {

constexpr const char* kService = "QEL_SpareConfigurationService";
constexpr const char* kCapabilities = "QEL_SpareConfigurationCapabilities";

// Records each routine with the service name it was given and the argument
// list it read; answers the scripted result.
class RoutineRecorder : public fwtest::FakeGateway {
 public:
  // Answers the scripted result whatever the routine is and leaves the output arguments alone, so
  // anything found in them later would have come from the service.
  uint32_t execute(const CIMObjectPath& path, const std::string& routine, const CIMMethodParam& in,
                   CIMMethodParam&) override {
    calls.push_back(routine + "(" + fwtest::stringValue(path.getKey("Name")) + ")");
    // Keeps the address and not a copy, because the test wants to know whether the very same list
    // arrived. The pointer is good for comparing; the list itself belongs to the caller and may be
    // gone later.
    lastIn = &in;
    return result;
  }
  std::vector<std::string> calls;
  const CIMMethodParam* lastIn = nullptr;
  uint32_t result = 0;
};

class SpareConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<CIMInstance>& controllers = doubles.cache.objects[QEL_OBJ_CONTROLLER];
    for (const char* name : {"qelController_0", "qelController_1"}) {
      CIMInstance controller("QEL_ControllerView");
      controller.addProperty(fwtest::stringOf("CSName", name, true, true));
      controller.addProperty(fwtest::stringOf("CSElementName", "controller"));
      controllers.push_back(controller);
    }
    // Routes the service's routine calls to the recorder. The doubles hold just its address, so
    // the recorder has to stay a member of the fixture and must not become a local of SetUp.
    doubles.otherGateway = &recorder;
  }

  // Works for both providers because they share the shape of getCIMInstance. No match shows as an
  // empty list, and errors travel on to the caller.
  template <class Plugin>
  std::vector<CIMInstance> get(Plugin& plugin, const std::string& className, std::vector<CIMProperty> keys) {
    CIMObjectPath path = classPath(className, std::move(keys));
    std::vector<CIMInstance> found;
    plugin.getCIMInstance(path, found);
    return found;
  }

  // Varies the Name key alone. SystemName stays at qelController_0 even when the name ends in _1,
  // so a test that relies on the two agreeing has to build its own path.
  static CIMObjectPath servicePath(const std::string& name) {
    return classPath(kService, {fwtest::keyOf("SystemCreationClassName", "QEL_ControllerComputerSystem"),
                                fwtest::keyOf("SystemName", "qelController_0"), fwtest::keyOf("Name", name),
                                fwtest::keyOf("CreationClassName", kService)});
  }

  ExtentDoubles doubles;
  RoutineRecorder recorder;
  QELSpareConfigurationService service;
  QELSpareConfigurationCapabilities capabilities;
};

TEST_F(SpareConfigurationTest, EachControllerHasAServiceAndCapabilitiesWithFixedValues) {
  CIMObjectPath path = classPath(kService);
  std::vector<CIMInstance> services;
  service.enumerateInstances(path, services, false);
  ASSERT_EQ(services.size(), 2u);
  EXPECT_EQ(describeProperties(services[1]),
            "SystemCreationClassName:18=QEL_ControllerComputerSystem key;SystemName:18=qelController_1 key;"
            "Name:18=SpareConfigService_1 key;CreationClassName:18=QEL_SpareConfigurationService key;");
  // The instance's path must carry the same four keys that the properties above mark as key.
  EXPECT_EQ(services[1].getPath().getKeyBindings().size(), 4u);

  CIMObjectPath capabilitiesPath = classPath(kCapabilities);
  std::vector<CIMInstance> offered;
  capabilities.enumerateInstances(capabilitiesPath, offered, false);
  ASSERT_EQ(offered.size(), 2u);
  // Shared by both expectations below: the capabilities of two controllers differ in nothing but
  // the number that ends their InstanceID.
  const std::string fixed =
      "SystemConfiguredSpares:0=false;AutomaticFailOver:0=true;MaximumSpareStorageExtents:22=0;"
      "SupportedASynchronousActions:21=4,5,6,7,;SupportedSynchronousActions:21=2,3,;";
  EXPECT_EQ(describeProperties(offered[0]), "InstanceID:18=SpareConfigurationCapabilities_0 key;" + fixed);
  EXPECT_EQ(describeProperties(offered[1]), "InstanceID:18=SpareConfigurationCapabilities_1 key;" + fixed);
  for (const CIMInstance& instance : offered) {
    for (uint32_t i = 0; i < instance.getPropertyCount(); ++i) {
      // The flag has to be 0 even for the two action lists, although SupportedASynchronousActions
      // holds four values. Code that reads these lists cannot tell from the flag that there are
      // several.
      EXPECT_EQ(instance.getProperty(i).getUint16Value().m_isArray, 0u) << instance.getProperty(i).getName();
    }
  }

  std::vector<CIMObjectPath> names;
  capabilities.enumerateInstanceNames(capabilitiesPath, names);
  ASSERT_EQ(names.size(), 2u);
  // The fixed values stay out of the name: the path has the InstanceID and no other key.
  ASSERT_EQ(names[0].getKeyBindings().size(), 1u);
  EXPECT_EQ(names[0].getKeyBindings()[0].getName(), "InstanceID");
}

TEST_F(SpareConfigurationTest, GetFollowsTheControllerNumberAfterTheFirstUnderscore) {
  struct Case {
    const char* className;
    const char* keyName;
    const char* id;
    std::vector<std::string> found;  // service Name or capabilities InstanceID
  };
  // What stands before the underscore is not looked at: Foo_1 yields the number 1 and so the
  // service of qelController_1. The number is compared as text, so 01 does not find controller 1.
  // 7 has no controller, and an id without an underscore has no number at all. A value under a key
  // other than the one the class reads finds nothing.
  const std::vector<Case> cases = {
      {kService, "Name", "SpareConfigService_1", {"SpareConfigService_1"}},
      {kService, "Name", "Foo_1", {"SpareConfigService_1"}},
      {kService, "Name", "SpareConfigService_01", {}},
      {kService, "Name", "SpareConfigService_7", {}},
      {kService, "Name", "SpareConfigService", {}},
      {kService, "SystemName", "qelController_1", {}},
      {"qel_spareconfigurationservice", "Name", "SpareConfigService_1", {"SpareConfigService_1"}},
      {kCapabilities, "InstanceID", "SpareConfigurationCapabilities_1", {"SpareConfigurationCapabilities_1"}},
      {kCapabilities, "InstanceID", "Foo_0", {"SpareConfigurationCapabilities_0"}},
      {kCapabilities, "InstanceID", "SpareConfigurationCapabilities_2", {}},
      {kCapabilities, "Name", "SpareConfigurationCapabilities_1", {}},
  };
  for (const Case& c : cases) {
    // Decides which provider a row goes to. The comparison is exact, so the lower-case service
    // class still counts as the service, and the last row, which has kCapabilities with the key
    // Name, stays with the capabilities provider.
    const bool isService = std::string(c.className) != kCapabilities && std::string(c.keyName) != "InstanceID";
    std::vector<CIMInstance> found = isService ? get(service, c.className, {fwtest::keyOf(c.keyName, c.id)})
                                               : get(capabilities, c.className, {fwtest::keyOf(c.keyName, c.id)});
    EXPECT_EQ(stringsOf(found, isService ? "Name" : "InstanceID"), c.found) << c.className << " " << c.id;
  }
  // The other three service keys are not read.
  EXPECT_EQ(stringsOf(get(service, kService,
                          {fwtest::keyOf("SystemName", "qelController_0"), fwtest::keyOf("Name", "X_1")}),
                      "SystemName"),
            (std::vector<std::string>{"qelController_1"}));
}

TEST_F(SpareConfigurationTest, CacheFailures) {
  fwtest::LogCapture log;
  doubles.cache.failWith = 8;
  // No keys are passed, and the failure line is still counted for this get, so the cache is read
  // before a missing Name could end the call.
  EXPECT_TRUE(get(service, kService, {}).empty());
  EXPECT_TRUE(get(capabilities, kCapabilities, {fwtest::keyOf("InstanceID", "X_0")}).empty());
  // One line for each of the two gets. The line is the sole trace of the failure, as the callers
  // just see an empty list.
  EXPECT_EQ(log.count(fwtest::LogCapture::debug("getRepositoryObject Failed")), 2u);
  // A missing cache is treated differently from a failing one: it raises error 1 with the
  // requested class in the message.
  doubles.hasCache = false;
  EXPECT_EQ(raised([&] { get(service, kService, {}); }),
            std::make_pair(1u, std::string("Failed to retrieve objects of QEL_SpareConfigurationService")));
  EXPECT_EQ(raised([&] { get(capabilities, kCapabilities, {fwtest::keyOf("InstanceID", "X_0")}); }),
            std::make_pair(1u, std::string("Failed to retrieve objects of QEL_SpareConfigurationCapabilities")));
}

TEST_F(SpareConfigurationTest, MethodsRunTheirRoutineAndAnswerZeroOneOrFour) {
  CIMMethodParam in;
  // One reference array is enough, since the recorder does not look inside. The same list serves
  // all the cases, and its address is what lastIn is compared with.
  in.addArgument(CIMProperty("InExtents", CIMValue<CIMObjectPath>(std::vector<CIMObjectPath>{classPath("X")}, true,
                                                                  false),
                             false, PDT_REFERENCE_ARRAY, false));
  struct Case {
    const char* method;
    uint32_t routineResult;
    uint32_t expected;
    std::vector<std::string> calls;
    // A null pointer means that no error line is checked for this case; it does not assert that
    // none was written.
    const char* line;
  };
  // A routine result of 0 is passed on as 0, while 1, 4 and 19 all come out as 4 and write an
  // error line with the method's name. The caller therefore cannot learn the routine's own code
  // from the answer.
  const std::vector<Case> cases = {
      {"AssignSpares", 0, 0, {"AssignSpares(SpareConfigService_0)"}, nullptr},
      {"UnassignSpares", 0, 0, {"UnassignSpares(SpareConfigService_0)"}, nullptr},
      {"CheckParityConsistency", 0, 0, {"CheckParityConsistency(SpareConfigService_0)"}, nullptr},
      {"RepairParity", 0, 0, {"RepairParity(SpareConfigService_0)"}, nullptr},
      {"AssignSpares", 4, 4, {"AssignSpares(SpareConfigService_0)"},
       "invokeMethod :: Method AssignSpares failed on QEL_SpareConfigurationService."},
      {"RepairParity", 19, 4, {"RepairParity(SpareConfigService_0)"},
       "invokeMethod :: Method RepairParity failed on QEL_SpareConfigurationService."},
      // No routine of this name: the table's answer for an unknown name.
      {"RebuildStorageExtent", 1, 4, {"RebuildStorageExtent(SpareConfigService_0)"},
       "invokeMethod :: Method RebuildStorageExtent failed on QEL_SpareConfigurationService."},
      // A name in other case is the method as declared.
      {"assignspares", 0, 0, {"AssignSpares(SpareConfigService_0)"}, nullptr},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so that a line written for an earlier method cannot satisfy the
    // check of a later one.
    fwtest::LogCapture log;
    recorder.calls.clear();
    // Has to be set before the call, as execute reads it when the routine runs.
    recorder.result = c.routineResult;
    CIMMethodParam out;
    EXPECT_EQ(service.invokeMethod(servicePath("SpareConfigService_0"), c.method, in, out), c.expected) << c.method;
    EXPECT_EQ(recorder.calls, c.calls) << c.method;
    // The routines read the arrays by name from the caller's own list, where
    // the adapter left their array flag.
    if (!c.calls.empty()) {
      EXPECT_EQ(recorder.lastIn, &in) << c.method;
    }
    // Holds for failures and successes alike: the service adds no output argument of its own.
    EXPECT_EQ(out.getArgumentCount(), 0u) << c.method;
    EXPECT_TRUE(log.has(fwtest::LogCapture::debug("Entering QELSpareConfigurationService::invokeMethod")));
    if (c.line != nullptr) {
      EXPECT_TRUE(log.has(fwtest::LogCapture::error(c.line))) << c.method;
    }
  }

  // Reached through the method base, the same method answers.
  AbstractMethodProviderPlugin& asMethods = service;
  CIMMethodParam out;
  recorder.result = 0;
  EXPECT_EQ(asMethods.invokeMethod(servicePath("SpareConfigService_1"), "UnassignSpares", in, out), 0u);

  doubles.hasGateway = false;
  // The recorder would still answer 0 here, so the 4 comes from the missing gateway. The service
  // reports it as a return value and raises nothing.
  EXPECT_EQ(service.invokeMethod(servicePath("SpareConfigService_0"), "AssignSpares", in, out), 4u);
}

}  // namespace
}  // namespace hhrtest
