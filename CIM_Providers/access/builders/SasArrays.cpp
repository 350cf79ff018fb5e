// The controller's SAS PHYs (IP) and SAS connectors (SP) as parallel arrays:
// element i of every array of one family describes the same object.
#include "CIM_Providers/access/builders/BuilderSupport.h"
#include "CIM_Providers/access/builders/ControllerBuilders.h"
#include "CIM_Providers/access/builders/ObjectsOfKind.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Channels/SASConnector.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"

// Flattens a controller's SAS PHYs and connectors into array properties on an instance supplied by
// the caller. Each function collects the objects of one kind, walks them once while appending one
// element to every vector, and then adds the vectors as properties. The position in the vectors is
// the only link between the values of one object, so all vectors of a family must keep equal
// length and order. Both functions take the controller number from the global g_AdapterIndex,
// which must already match the controller passed in.
ACCESS_NAMESPACE_BEGIN

namespace {

using namespace STORLIB_NS;

constexpr const char* kControllerClass = "QEL_ControllerComputerSystem";

// The step through uint32_t prevents sign extension: a rate of -1 becomes 4294967295 and not
// 18446744073709551615.
uint64_t widened(int32_t rate) { return static_cast<uint32_t>(rate); }

}  // namespace

void updateSASPhyInfo(Adapter* controller, rezCIMInstanceWrapper& instance) {
  // A controller that reports no PHYs gets no IP properties at all. If it reports some but the
  // search finds none, the properties are still added, with empty arrays.
  if (controller->maxNumPhy == 0) return;
  const std::vector<SASPhy*> phys = objectsOfKind<SASPhy>(controller, "QelSASPhy");
  const std::string systemName = formatName("qelController_%d", g_AdapterIndex);
  std::vector<unsigned short> attachedType;
  std::vector<std::string> creationClass, deviceId, systemClass, system, attachedAddress;
  std::vector<unsigned long long> hwMin, hwMax, progMin, progMax, negotiated;
  // Every pass must append exactly once to each vector. Skipping an object halfway through, or
  // leaving out one push, would shift the later elements of that array against the others.
  for (SASPhy* phy : phys) {
    attachedType.push_back(static_cast<unsigned short>(phy->attachedDeviceType));
    creationClass.push_back("QEL_InitiatorSASPhy");
    // The ID joins controller number, SAS address and PHY number. The PHY number keeps PHYs apart
    // that share one SAS address.
    deviceId.push_back(formatName("%d_%s_%u", g_AdapterIndex, phy->getSASaddress(),
                                  static_cast<unsigned>(phy->getPhyID())));
    systemClass.push_back(kControllerClass);
    system.push_back(systemName);
    hwMin.push_back(widened(phy->hwMinPhyLinkRate));
    hwMax.push_back(widened(phy->hwMaxPhyLinkRate));
    progMin.push_back(widened(phy->progMinPhyLinkRate));
    progMax.push_back(widened(phy->progMaxPhyLinkRate));
    negotiated.push_back(widened(phy->negPhyLinkRate));
    attachedAddress.push_back(phy->getAttachedSASaddress());
  }
  // All PHY arrays are plain properties, none of them a key, unlike the first five connector
  // arrays below.
  instance.rezAddProp("IPAttachedDeviceType", attachedType, false, false);
  instance.rezAddProp("IPCreationClassName", creationClass, false, false);
  instance.rezAddProp("IPDeviceID", deviceId, false, false);
  instance.rezAddProp("IPSystemCreationClassName", systemClass, false, false);
  instance.rezAddProp("IPSystemName", system, false, false);
  instance.rezAddProp("IPHardwareMinimumPhysicalLinkRate", hwMin, false, false);
  instance.rezAddProp("IPHardwareMaximumPhysicalLinkRate", hwMax, false, false);
  instance.rezAddProp("IPProgrammedMinimumPhysicalLinkRate", progMin, false, false);
  instance.rezAddProp("IPProgrammedMaximumPhysicalLinkRate", progMax, false, false);
  instance.rezAddProp("IPNegotiatedPhysicalLinkRate", negotiated, false, false);
  instance.rezAddProp("IPAttachedSASAddress", attachedAddress, false, false);
}

// There is no early return here: a controller without connectors still gets every SP array, each
// of them empty. The SP prefix means connector in this function but pool in the pool builder, and
// names such as SPOperationalStatus occur in both with different content.
void updateSasConnectorInformation(Adapter* controller, rezCIMInstanceWrapper& instance) {
  const std::vector<SASConnector*> connectors = objectsOfKind<SASConnector>(controller, "QelSASConnector");
  const std::string systemName = formatName("qelController_%d", g_AdapterIndex);
  std::vector<std::string> systemClass, creationClass, system, deviceId, address, name, elementName;
  std::vector<unsigned short> enabledDefault, enabledState, portType, operational, usage, requested, connectorType,
      phyId, laneId, connectorId, functionalMode, devId;
  std::vector<bool> raidCapable, hbaCapable, transit;
  // The same rule holds as for the PHYs: one push to each vector per connector, with no way to
  // leave the pass early.
  for (SASConnector* connector : connectors) {
    systemClass.push_back(kControllerClass);
    creationClass.push_back("QEL_SASInitiatorPort");
    system.push_back(systemName);
    // Same pattern as the PHY ID, but the last part is the connector's device ID and not its PHY
    // number.
    deviceId.push_back(formatName("%u_%s_%u", static_cast<unsigned>(g_AdapterIndex), connector->getSASaddress(),
                                  static_cast<unsigned>(connector->getDeviceID())));
    // The enabled default, enabled state, port type, operational status, usage and requested state
    // are constants, the same for every connector. They are not read from the hardware, so they do
    // not show a connector's real condition.
    enabledDefault.push_back(2);
    enabledState.push_back(5);
    address.push_back(connector->getSASaddress());
    portType.push_back(95);
    operational.push_back(2);
    usage.push_back(3);
    requested.push_back(12);
    name.push_back(connector->getConnectorName());
    connectorType.push_back(static_cast<unsigned short>(connector->getConnectorType()));
    phyId.push_back(static_cast<unsigned short>(connector->getPhyID()));
    // The number is narrowed in the same way as the value in SPPhyID, so label and property agree:
    // PHY 4 gives "Port 4".
    elementName.push_back("Port " + std::to_string(static_cast<unsigned short>(connector->getPhyID())));
    laneId.push_back(static_cast<unsigned short>(connector->getLaneID()));
    connectorId.push_back(static_cast<unsigned short>(connector->getConnectorID()));
    raidCapable.push_back(connector->getRAIDCapable());
    hbaCapable.push_back(connector->getHBACapable());
    functionalMode.push_back(static_cast<unsigned short>(connector->getFunctionalMode()));
    transit.push_back(connector->getTransitMode());
    // This is the device ID cut to 16 bits, while the text in SPDeviceID carries it as a full
    // unsigned number. The two would differ for an ID above 65535.
    devId.push_back(static_cast<unsigned short>(connector->getDeviceID()));
  }
  // These five arrays are keys of the view only; the instance's own key is not affected.
  // Everything after them is a plain property.
  instance.rezAddProp("SPSystemCreationClassName", systemClass, true, false);
  instance.rezAddProp("SPCreationClassName", creationClass, true, false);
  instance.rezAddProp("SPSystemName", system, true, false);
  instance.rezAddProp("SPDeviceID", deviceId, true, false);
  instance.rezAddProp("SPEnabledDefault", enabledDefault, true, false);
  instance.rezAddProp("SPEnabledState", enabledState, false, false);
  instance.rezAddProp("SPPermanentAddress", address, false, false);
  instance.rezAddProp("SPPortType", portType, false, false);
  instance.rezAddProp("SPOperationalStatus", operational, false, false);
  instance.rezAddProp("SPUsageRestriction", usage, false, false);
  instance.rezAddProp("SPRequestedState", requested, false, false);
  instance.rezAddProp("SPName", name, false, false);
  instance.rezAddProp("SPConnectorType", connectorType, false, false);
  instance.rezAddProp("SPPhyID", phyId, false, false);
  instance.rezAddProp("SPElementName", elementName, false, false);
  instance.rezAddProp("SPLaneId", laneId, false, false);
  instance.rezAddProp("SPConnectorID", connectorId, false, false);
  instance.rezAddProp("SPRAIDCapable", raidCapable, false, false);
  instance.rezAddProp("SPHBACapable", hbaCapable, false, false);
  instance.rezAddProp("SPFunctionalMode", functionalMode, false, false);
  instance.rezAddProp("SPTransitMode", transit, false, false);
  instance.rezAddProp("SPDevID", devId, false, false);
}

ACCESS_NAMESPACE_END
