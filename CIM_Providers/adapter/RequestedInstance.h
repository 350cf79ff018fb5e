#pragma once
// The instance a client's request names, as the entry layer decides it for
// every class: GetInstance answers the one instance whose own keys are
// exactly the request's, ModifyInstance changes only such an instance and
// only properties it has.
#include <string>
#include <vector>

#include "CIM_Providers/adapter/AdapterNamespace.h"
#include "CIM_Providers/framework/FrameworkFacade.h"

CIM_ADAPTER_NAMESPACE_BEGIN

// The one instance whose own keys are exactly the request's, with equal
// values; CIMException 6 ("not found") when none is, when the request gives
// no key, or when the class finds the keys unfit ("Key is not proper").
fwf::CIMInstance namedInstance(fwf::FrameworkFacade& facade, fwf::CIMObjectPath& request);

// The names of the modification's properties that the instance has (as a
// property or a key), in the modification's order.
std::vector<std::string> propertiesOfTheInstance(const fwf::CIMInstance& current, const fwf::CIMInstance& modified);

// Refuses (CIMException 4, "invalid parameter") a modification that names a
// property the instance does not have, or a key with another value than the
// instance's; properties the class does not let change are its own refusal.
void refuseUnfitModification(const fwf::CIMInstance& current, const fwf::CIMInstance& modified,
                             const std::vector<std::string>& names);

CIM_ADAPTER_NAMESPACE_END
