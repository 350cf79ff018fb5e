#pragma once
// The storage side of the pool classes' tests: the framework's cache and
// gateway doubles, with controllers cached as the controller view keeps them
// ("CSName" their key).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "tests/CIM_Providers/framework/FrameworkTestSupport.h"

namespace hhrtest {

using namespace CIM_NS::hhr;
using fwtest::keyOf;
using fwtest::StorageDoubles;
using fwtest::stringValue;

// "Name:type=values" per property, in order.
inline std::string describeProperties(const CIMInstance& instance) {
  std::string out;
  for (uint32_t i = 0; i < instance.getPropertyCount(); ++i) {
    const CIMProperty p = instance.getProperty(i);
    out += p.getName() + ":" + std::to_string(p.getType()) + "=";
    switch (p.getType()) {
      case PDT_STRING:
        out += stringValue(p);
        break;
      case PDT_BOOLEAN:
        for (bool v : p.boolValue().m_data) out += v ? "true" : "false";
        break;
      case PDT_UINT64:
        for (unsigned long long v : p.uint64Value().m_data) out += std::to_string(v);
        break;
      case PDT_UINT32:
        for (unsigned int v : p.uint32Value().m_data) out += std::to_string(v);
        break;
      default:
        for (unsigned short v : p.uint16Value().m_data) out += std::to_string(v) + ",";
        break;
    }
    out += p.m_isKey ? " key;" : ";";
  }
  return out;
}

inline void cacheControllers(StorageDoubles& doubles, const std::vector<std::string>& names) {
  std::vector<CIMInstance>& controllers = doubles.cache.objects[QEL_OBJ_CONTROLLER];
  controllers.clear();
  for (const std::string& name : names) {
    CIMInstance controller("QEL_ControllerView");
    controller.addProperty(keyOf("CSName", name));
    controller.addProperty(fwtest::stringOf("CSElementName", "controller"));
    controllers.push_back(controller);
  }
}

// A request's path in the tests' namespace.
inline CIMObjectPath classPath(const std::string& className, std::vector<CIMProperty> keys = {}) {
  return CIMObjectPath("", "root/qel", className, std::move(keys));
}

// A logical drive as the cache keeps it: "SP" pool properties (InstanceID
// the view key), the level when given, and the "SC" capabilities values when
// asked for.
inline CIMInstance logicalDrive(const std::string& id, std::optional<uint32_t> level, bool withCapabilities) {
  CIMInstance drive("QEL_ConcreteStoragePoolView");
  drive.addProperty(fwtest::stringOf("SPInstanceID", id, true, true));
  drive.addProperty(fwtest::stringOf("SPElementName", "pool " + id));
  if (level) {
    drive.addProperty(CIMProperty("SPRAIDLevel", CIMValue<unsigned int>(*level, false, false), false, PDT_UINT32, false));
  }
  if (!withCapabilities) return drive;
  drive.addProperty(booleanProperty("SCNoSinglePointOfFailure", true));
  drive.addProperty(booleanProperty("SCNoSinglePointOfFailureDefault", true));
  drive.addProperty(uint16Property("SCPackageRedundancyMin", 0));
  drive.addProperty(uint16Property("SCPackageRedundancyMax", 2));
  drive.addProperty(uint16Property("SCDataRedundancyMin", 1));
  drive.addProperty(uint16Property("SCDataRedundancyMax", 2));
  drive.addProperty(uint16Property("SCDataRedundancyDefault", 1));
  return drive;
}

// A storage volume as the cache keeps it: its "SV" keys and a name.
inline CIMInstance storageVolume(const std::string& id) {
  CIMInstance volume("QEL_StorageVolumeView");
  volume.addProperty(fwtest::stringOf("SVSystemName", "qelController_" + id.substr(0, id.find('_')), true, true));
  volume.addProperty(fwtest::stringOf("SVCreationClassName", "QEL_StorageVolume", true, true));
  volume.addProperty(fwtest::stringOf("SVDeviceID", id, true, true));
  volume.addProperty(fwtest::stringOf("SVElementName", "volume " + id));
  return volume;
}

// A request a class refuses: a get with these keys (an enumeration without
// keys), with or without a cache, and the code and message it raises.
struct RefusedRequest {
  const char* what;
  std::vector<CIMProperty> keys;
  bool hasCache;
  uint32_t code;
  const char* message;
};

inline void checkRefusedRequests(AbstractInstanceProviderPlugin& plugin, const std::string& className,
                                 StorageDoubles& doubles, const std::vector<RefusedRequest>& cases) {
  for (const RefusedRequest& c : cases) {
    doubles.hasCache = c.hasCache;
    CIMObjectPath path = classPath(className, c.keys);
    std::vector<CIMInstance> found;
    try {
      if (c.keys.empty()) {
        plugin.enumerateInstances(path, found, false);
      } else {
        plugin.getCIMInstance(path, found);
      }
      ADD_FAILURE() << c.what << " raised nothing";
    } catch (const CIMException& e) {
      EXPECT_EQ(e.getErrCode(), c.code) << c.what;
      EXPECT_EQ(e.getErrMessage(), c.message) << c.what;
    }
  }
  doubles.hasCache = true;
}

// One call of a forwarded method: what the routine answers (or whether it
// raises), whether there is a gateway, what the client gets and whether the
// routine was reached (under the name as declared, which a client's name
// matches without regard to case).
struct MethodCase {
  std::string method;
  uint32_t routineResult;
  bool raise;
  bool gatewayPresent;
  uint32_t result;
  bool reachesRoutine;
};

inline void checkMethodCases(AbstractProviderPlugin& provider, const CIMObjectPath& path, StorageDoubles& doubles,
                             const std::vector<MethodCase>& cases) {
  for (const MethodCase& c : cases) {
    doubles.gateway.executed.clear();
    doubles.gateway.executeResult = c.routineResult;
    doubles.gateway.raiseInExecute = c.raise;
    doubles.hasGateway = c.gatewayPresent;
    CIMMethodParam in;
    CIMMethodParam out;
    EXPECT_EQ(provider.invokeMethod(path, c.method, in, out), c.result) << c.method;
    std::vector<std::string> executed = doubles.gateway.executed;
    for (std::string& name : executed) name = CommonFunctions::toLower(name);
    EXPECT_EQ(executed, c.reachesRoutine ? std::vector<std::string>{CommonFunctions::toLower(c.method)}
                                         : std::vector<std::string>{})
        << c.method;
    EXPECT_EQ(out.getArgumentCount(), 0u) << c.method;
  }
  doubles.hasGateway = true;
}

}  // namespace hhrtest
