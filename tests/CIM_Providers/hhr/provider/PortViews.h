#pragma once
// The SAS connector arrays ("SP") of a controller view as the cache builder
// stores them, for the initiator port tests.
#include "CIM_Providers/framework/values/CIMInstance.h"

namespace hhrviews {

// Adds `connectors` connectors to controller n's view: connector i has the
// address "5000d1<n>0000000<i>", device number 10 + i, phy number i and
// lane i. With `shortName`, the SPName array holds one value fewer.
void addSasPortGroup(CIM_NS::fwf::CIMInstance& controllerView, unsigned n, unsigned connectors, bool shortName);

}  // namespace hhrviews
