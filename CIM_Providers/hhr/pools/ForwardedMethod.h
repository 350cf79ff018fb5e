#pragma once
// The method call of the classes that hand their methods unchanged to the
// routine of the same name, whose result the client receives.

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMMethodParam.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

constexpr uint32_t kNoGatewayForMethod = 5;
constexpr uint32_t kRaisedDuringMethod = 8;

struct ForwardingClass {
  // Names the entry and exit lines.
  const char* className;
  // The names the class offers, compared exactly.
  std::vector<const char*> methods;
  // Whether an information line names each call.
  bool announcesCalls;
  // Whether a missing gateway is found before an unoffered name.
  bool needsGatewayFirst;
};

// A name the class does not offer: 1. No storage gateway: 5. A CIMException
// while the routine runs: 8. Otherwise the routine's own result.
uint32_t forwardMethod(const ForwardingClass& forwarding, const CIMObjectPath& path, const std::string& methodName,
                       const CIMMethodParam& in, CIMMethodParam& out);

HHR_NAMESPACE_END
