#pragma once
// The SAS connector ("SP") and PHY ("IP") arrays of a controller view as the cache builder
// stores them, for the initiator port and PHY tests.
#include <string>

#include "CIM_Providers/framework/values/CIMInstance.h"

namespace hhrviews {

// Adds `connectors` connectors to controller n's view: connector i has the
// address "5000d1<n>0000000<i>", device number 10 + i, phy number i and
// lane i. With `shortName`, the SPName array holds one value fewer.
void addSasPortGroup(CIM_NS::fwf::CIMInstance& controllerView, unsigned n, unsigned connectors, bool shortName);

// Adds the "IP" arrays of `phys` PHYs to controller n's view: PHY i has
// the address "5000d1<n>0000000<i>" attached to "5000c5000000000<i>", rates
// 8, 10, 8 + i % 3, 10 and 9. `shortRate`: the negotiated rates lack the last
// PHY; `withoutAttachedType`: that array is missing. PHY i has the number
// `firstNumber` + i (10 gives each PHY the DeviceID of connector i's port).
void addSasPhyGroup(CIM_NS::fwf::CIMInstance& controllerView, unsigned n, unsigned phys, bool shortRate,
                    bool withoutAttachedType, unsigned firstNumber = 0);

// Adds the "DA" target-port properties of a controller named `systemName`
// in physical slot `slot` to a controller view.
void addTargetPortGroup(CIM_NS::fwf::CIMInstance& controllerView, const std::string& systemName, unsigned slot);

}  // namespace hhrviews
