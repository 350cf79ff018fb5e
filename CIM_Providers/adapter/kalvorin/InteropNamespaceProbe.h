#pragma once
// Settles the object manager's interop namespace at the RAID provider's
// start: the provider's settings name it, else the object manager shows it by
// answering for its namespace instances there, else "root/interop".
#include <optional>
#include <string>

#include "CIM_Providers/adapter/AdapterNamespace.h"
#include "CIM_Providers/cmpi/Cmpi.h"

CIM_ADAPTER_NAMESPACE_BEGIN

// The first of the interop namespaces object managers use ("root/interop",
// "interop", "root/PG_InterOp") in which the object manager answers a request
// for the instance names of "CIM_Namespace"; empty when it answers in none or
// cannot be asked.
std::optional<std::string> askedInteropNamespace(const CMPIBroker* broker, const CMPIContext* context);

// Sets the framework's interop namespace as above and logs where it came from.
void settleInteropNamespace(const CMPIBroker* broker, const CMPIContext* context);

CIM_ADAPTER_NAMESPACE_END
