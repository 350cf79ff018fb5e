#pragma once
// The storage side of the pool classes' tests: the framework's cache and
// gateway doubles, with controllers cached as the controller view keeps them
// ("CSName" their key).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CIM_Providers/hhr/HhrNamespace.h"
#include "tests/CIM_Providers/framework/FrameworkTestSupport.h"

namespace hhrtest {

using namespace CIM_NS::hhr;
using fwtest::keyOf;
using fwtest::StorageDoubles;
using fwtest::stringValue;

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

// One call of a forwarded method: what the routine answers (or whether it
// raises), whether there is a gateway, what the client gets and whether the
// routine was reached.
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
    EXPECT_EQ(doubles.gateway.executed,
              c.reachesRoutine ? std::vector<std::string>{c.method} : std::vector<std::string>{})
        << c.method;
    EXPECT_EQ(out.getArgumentCount(), 0u) << c.method;
  }
  doubles.hasGateway = true;
}

}  // namespace hhrtest
