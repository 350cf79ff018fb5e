// The initiator ports' keyed enumeration, which the associations use (a
// client's enumeration carries no keys): a DeviceID names one port by its
// controller and device numbers, compared with each controller's own ports.
#include <gtest/gtest.h>

#include "CIM_Providers/hhr/ports/QELSASInitiatorPort.h"
#include "tests/CIM_Providers/framework/FrameworkTestSupport.h"

namespace hhrtest {
namespace {

using namespace CIM_NS::hhr;

CIMProperty texts(const std::string& name, const std::vector<std::string>& values) {
  return CIMProperty(name, CIMValue<std::string>(values, true, false), false, PDT_STRING_ARRAY, false);
}

// Controller n's view with connectors of device numbers 10, 11, ...
CIMInstance view(unsigned n, unsigned connectors) {
  std::vector<std::string> system, ids;
  for (unsigned i = 0; i < connectors; ++i) {
    system.push_back("qelController_" + std::to_string(n));
    ids.push_back(std::to_string(n) + "_5000d1" + std::to_string(n) + "_" + std::to_string(10 + i));
  }
  CIMInstance controller("QEL_ControllerView");
  controller.addProperty(texts("SPSystemName", system));
  controller.addProperty(texts("SPDeviceID", ids));
  return controller;
}

std::vector<std::string> idsOf(std::vector<CIMInstance>& ports) {
  std::vector<std::string> ids;
  for (CIMInstance& port : ports) ids.push_back(fwtest::stringValue(*port.getPropertyByName("DeviceID")));
  return ids;
}

TEST(SasInitiatorPortLookup, ADeviceIdNamesOnePortOfItsOwnController) {
  fwtest::StorageDoubles doubles;
  // Controller 0 has ten connectors (eight shown), controller 1 has two.
  doubles.cache.objects[QEL_OBJ_CONTROLLER] = {view(0, 10), view(1, 2)};
  struct Case {
    const char* what;
    std::vector<CIMProperty> keys;
    std::vector<std::string> found;
  };
  const auto deviceId = [](const std::string& id) { return std::vector<CIMProperty>{fwtest::keyOf("DeviceID", id)}; };
  const Case cases[] = {
      {"second controller's second port", deviceId("1_x_11"), {"1_5000d11_11"}},
      {"the address is not compared", deviceId("0_elsewhere_13"), {"0_5000d10_13"}},
      {"a 300-character address", deviceId("0_" + std::string(300, 'a') + "_17"), {"0_5000d10_17"}},
      {"a device only the hidden connectors have", deviceId("0_x_18"), {}},
      // The last controller read has no device 15; controller 0 has.
      {"a device of position 5 on controller 0", deviceId("0_x_15"), {"0_5000d10_15"}},
      {"a device only the other controller has", deviceId("1_x_15"), {}},
      {"no such controller", deviceId("2_x_10"), {}},
      {"no third part", deviceId("0_x"), {}},
      {"no digits", deviceId("x_y_z"), {}},
      {"digits after text", deviceId("0_x_1a"), {}},
      {"empty", deviceId(""), {}},
      {"not a string", {CIMProperty("DeviceID", CIMValue<unsigned short>(10, false, false), true, PDT_UINT16, false)},
       {}},
      // Without a DeviceID key device 0 of controller 0 is named, which no
      // port has: never position 0 instead.
      {"no DeviceID key", {fwtest::keyOf("SystemName", "qelController_0")}, {}},
  };
  QELSASInitiatorPort ports;
  for (const Case& c : cases) {
    CIMObjectPath path("host", "root/kyv/qel/smi_15", "QEL_SASInitiatorPort", c.keys);
    std::vector<CIMInstance> out;
    ports.enumerateInstances(path, out, false);
    EXPECT_EQ(idsOf(out), c.found) << c.what;
    std::vector<CIMObjectPath> names;
    ports.enumerateInstanceNames(path, names);
    EXPECT_EQ(names.size(), c.found.size()) << c.what;
  }
}

// A cache without a controller repository answers 3.
class NoControllerRepository : public fwtest::FakeCache {
 public:
  uint32_t getRepositoryObject(_eQELObjectType, std::string, std::vector<CIMProperty>, bool,
                               std::vector<CIMInstance>&) override {
    return 3;
  }
};

TEST(SasInitiatorPortLookup, AFailedCacheReadFails) {
  static NoControllerRepository cache;
  StorageSide::Accessors accessors;
  accessors.cacheManager = [](bool) { return static_cast<InstanceCacheService*>(&cache); };
  StorageSide::install(accessors);
  QELSASInitiatorPort ports;
  CIMObjectPath path("host", "root/kyv/qel/smi_15", "QEL_SASInitiatorPort", {});
  std::vector<CIMInstance> out;
  try {
    ports.enumerateInstances(path, out, false);
    ADD_FAILURE() << "no exception";
  } catch (CIMException& e) {
    EXPECT_EQ(e.getErrCode(), CIM_ERR_FAILED);
    EXPECT_EQ(e.getErrMessage(), "Failed to retrieve controller objects");
  }
  StorageSide::install(StorageSide::Accessors());
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace hhrtest
