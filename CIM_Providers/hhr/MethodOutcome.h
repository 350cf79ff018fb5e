#pragma once
// The log lines and the routine call shared by the classes with extrinsic
// methods.

#include <cstdint>
#include <string>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMMethodParam.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

// The result of a class's method that failed.
constexpr uint32_t kMethodFailed = 4;
// The result for a method name the class does not offer.
constexpr uint32_t kMethodNotOffered = 1;

// "invokeMethod :: Method <name> failed on <class>." at error level.
void logMethodFailed(const std::string& method, const CIMObjectPath& path);
// "invokeMethod :: Method <name> not supported on <class>." at error level.
void logMethodNotSupported(const std::string& method, const CIMObjectPath& path);

// Runs the routine of that name through the storage gateway; false (and
// `result` untouched) when there is no gateway, after "Failed to get REZ
// instance" at the given level.
bool runRoutine(const CIMObjectPath& path, const std::string& routine, const CIMMethodParam& in, CIMMethodParam& out,
                uint32_t& result, KyvLogLevel missingGatewayLevel = KYV_LOG_ERROR);

HHR_NAMESPACE_END
