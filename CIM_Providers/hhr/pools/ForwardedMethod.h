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
  // The names the class offers, as declared; a client's name matches
  // without regard to case.
  std::vector<const char*> methods;
  // Whether an information line names each call.
  bool announcesCalls;
  // Whether a missing gateway is found before an unoffered name.
  bool needsGatewayFirst;
  // What the client gets without a gateway.
  uint32_t noGatewayResult = kNoGatewayForMethod;
  // What the client gets when the routine fails; 0 passes the routine's own
  // result on.
  uint32_t failedResult = 0;
  // What the client gets when a CIMException is raised while the method runs.
  uint32_t raisedResult = kRaisedDuringMethod;
};

// A name the class does not offer: 1. Otherwise the class's answer for a
// missing gateway, a failed routine or a raised CIMException, else 0.
uint32_t forwardMethod(const ForwardingClass& forwarding, const CIMObjectPath& path, const std::string& methodName,
                       const CIMMethodParam& in, CIMMethodParam& out);

HHR_NAMESPACE_END
