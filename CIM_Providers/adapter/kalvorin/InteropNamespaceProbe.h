#pragma once
// Settles the object manager's interop namespace at the RAID provider's
// start: the one where the object manager holds the provider's registered
// profile class. The provider's settings may name it (a name where the object
// manager holds no such class is logged and passed over); else the first
// candidate that holds the class, else the first where the object manager
// answers for its namespace instances, else "root/interop".
#include <optional>
#include <string>

#include "CIM_Providers/adapter/AdapterNamespace.h"
#include "CIM_Providers/cmpi/Cmpi.h"

CIM_ADAPTER_NAMESPACE_BEGIN

// Of the interop namespaces object managers use ("root/interop", "interop",
// "root/PG_InterOp"), the first where the object manager holds the
// provider's profile class as a registered profile class, else the first in
// which it answers a request for the instance names of "CIM_Namespace";
// empty when none does or it cannot be asked.
std::optional<std::string> askedInteropNamespace(const CMPIBroker* broker, const CMPIContext* context);

// Sets the framework's interop namespace as above and logs where it came from.
void settleInteropNamespace(const CMPIBroker* broker, const CMPIContext* context);

CIM_ADAPTER_NAMESPACE_END
