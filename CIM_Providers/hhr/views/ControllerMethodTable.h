#pragma once
// The methods of the controller view: each name (exact, case kept, typos
// included) with the way its routine's failures reach the client.

#include <cstdint>
#include <string>

#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

// Which routine results keep a meaning of their own:
// A: 22 (partition on the logical drive) -> 5, 23 (partition in use by the
//    host) -> 6, 26 -> 7; B: none; C: 22 -> 5, 23 -> 6. Every other failure
//    is 4.
enum class ResultGroup : uint8_t { A, B, C };

struct ControllerMethod {
  const char* name;
  ResultGroup group;
};

constexpr size_t kControllerMethodCount = 38;
extern const ControllerMethod kControllerMethods[kControllerMethodCount];

// The row of that name; null for a name the view does not offer.
const ControllerMethod* controllerMethod(const std::string& name);
// The client's value for a routine's non-zero result.
uint32_t controllerMethodValue(ResultGroup group, uint32_t routineResult);

HHR_NAMESPACE_END
