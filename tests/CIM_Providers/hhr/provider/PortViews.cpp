/*
 * Adds port and PHY properties to a controller view that the caller owns. The SAS functions
 * collect one vector per property in a loop and then store each vector as an array property, so
 * index i across the arrays describes the same connector or PHY. Both take their addresses from
 * one helper, which makes connector i and PHY i of a controller share an address. The short
 * variants drop the last value of one array and leave the other positions aligned. The target port
 * is described by single values instead of arrays.
 */
#include "tests/CIM_Providers/hhr/provider/PortViews.h"

#include <string>
#include <vector>

namespace hhrviews {

using namespace CIM_NS::fwf;

namespace {

// ViewProperties.h declares texts and u16s with these same signatures in the enclosing namespace;
// including it here would make the calls ambiguous.
CIMProperty texts(const std::string& name, const std::vector<std::string>& values) {
  return CIMProperty(name, CIMValue<std::string>(values, true, false), false, PDT_STRING_ARRAY, false);
}
CIMProperty u16s(const std::string& name, const std::vector<unsigned short>& values) {
  return CIMProperty(name, CIMValue<unsigned short>(values, true, false), false, PDT_UINT16_ARRAY, false);
}

// The element type and the PDT constant describe the same values twice, so they have to be changed
// together.
CIMProperty u64s(const std::string& name, const std::vector<unsigned long long>& values) {
  return CIMProperty(name, CIMValue<unsigned long long>(values, true, false), false, PDT_UINT64_ARRAY, false);
}

// Both numbers are written in decimal without padding: controller 1, index 2 gives
// 5000d1100000002. The text grows by a character for each further digit.
std::string sasAddress(unsigned n, unsigned i) { return "5000d1" + std::to_string(n) + "0000000" + std::to_string(i); }

}  // namespace

void addSasPortGroup(CIMInstance& controllerView, unsigned n, unsigned connectors, bool shortName) {
  std::vector<std::string> systemClass, creationClass, system, deviceId, address, name, elementName;
  // The fixed vectors are named after the value they repeat and may serve several properties:
  // fixed2 fills both SPEnabledDefault and SPOperationalStatus. Changing a value here changes
  // every property built from that vector.
  std::vector<unsigned short> fixed2, fixed5, fixed95, fixed3, fixed12, connectorType, phy, devId, raid;
  for (unsigned i = 0; i < connectors; ++i) {
    const std::string sas = sasAddress(n, i);
    systemClass.push_back("QEL_ControllerComputerSystem");
    creationClass.push_back("QEL_SASInitiatorPort");
    system.push_back("qelController_" + std::to_string(n));
    // Controller 0, connector 1 gives 0_5000d1000000001_11. The last part is the same 10 + i that
    // goes into SPDevID, so the two must stay in step.
    deviceId.push_back(std::to_string(n) + "_" + sas + "_" + std::to_string(10 + i));
    address.push_back(sas);
    // With shortName and 3 connectors the names are Connector0 and Connector1. The gap is at the
    // end, so index i still fits the other arrays, but reading the name at index 2 would run past
    // the end.
    if (!shortName || i + 1 < connectors) name.push_back("Connector" + std::to_string(i));
    elementName.push_back("Port " + std::to_string(i));
    fixed2.push_back(2);
    fixed5.push_back(5);
    fixed95.push_back(95);
    fixed3.push_back(3);
    fixed12.push_back(12);
    // Alternates 4, 5, 4, 5, so neighbouring connectors differ and a value read from the wrong
    // index shows up.
    connectorType.push_back(static_cast<unsigned short>(4 + i % 2));
    phy.push_back(static_cast<unsigned short>(i));
    devId.push_back(static_cast<unsigned short>(10 + i));
    raid.push_back(1);
  }
  // The arrays are added even when connectors is 0; they are then present but empty.
  controllerView.addProperty(texts("SPSystemCreationClassName", systemClass));
  controllerView.addProperty(texts("SPCreationClassName", creationClass));
  controllerView.addProperty(texts("SPSystemName", system));
  controllerView.addProperty(texts("SPDeviceID", deviceId));
  controllerView.addProperty(u16s("SPEnabledDefault", fixed2));
  controllerView.addProperty(u16s("SPEnabledState", fixed5));
  controllerView.addProperty(texts("SPPermanentAddress", address));
  controllerView.addProperty(u16s("SPPortType", fixed95));
  controllerView.addProperty(u16s("SPOperationalStatus", fixed2));
  controllerView.addProperty(u16s("SPUsageRestriction", fixed3));
  controllerView.addProperty(u16s("SPRequestedState", fixed12));
  controllerView.addProperty(texts("SPName", name));
  controllerView.addProperty(u16s("SPConnectorType", connectorType));
  controllerView.addProperty(u16s("SPPhyID", phy));
  controllerView.addProperty(texts("SPElementName", elementName));
  // Lane, connector and PHY number come from one vector and are therefore equal for a connector.
  controllerView.addProperty(u16s("SPLaneId", phy));
  controllerView.addProperty(u16s("SPConnectorID", phy));
  controllerView.addProperty(u16s("SPFunctionalMode", raid));
  controllerView.addProperty(u16s("SPDevID", devId));
}

void addSasPhyGroup(CIMInstance& controllerView, unsigned n, unsigned phys, bool shortRate, bool withoutAttachedType,
                    unsigned firstNumber) {
  std::vector<std::string> systemClass, creationClass, system, deviceId, attached;
  std::vector<unsigned short> attachedType;
  std::vector<unsigned long long> hwMin, hwMax, progMin, progMax, negotiated;
  for (unsigned i = 0; i < phys; ++i) {
    systemClass.push_back("QEL_ControllerComputerSystem");
    creationClass.push_back("QEL_InitiatorSASPhy");
    system.push_back("qelController_" + std::to_string(n));
    // Controller 0, PHY 1 gives 0_5000d1000000001_1 by default, and 0_5000d1000000001_11 when
    // firstNumber is 10, which is the ID of connector 1.
    deviceId.push_back(std::to_string(n) + "_" + sasAddress(n, i) + "_" + std::to_string(firstNumber + i));
    // The controller number is not part of this address, so PHY i of two controllers has the same
    // attached address.
    attached.push_back("5000c5000000000" + std::to_string(i));
    attachedType.push_back(2);
    hwMin.push_back(8);
    hwMax.push_back(10);
    // Runs 8, 9, 10 and starts again, so the programmed minimum varies between PHYs but never
    // exceeds the programmed maximum of 10.
    progMin.push_back(8 + i % 3);
    progMax.push_back(10);
    // As with the connector names, the last PHY lacks a rate while the earlier indexes stay
    // aligned.
    if (!shortRate || i + 1 < phys) negotiated.push_back(9);
  }
  // The vector is filled in either case; leaving out the property makes it missing, which differs
  // from an empty array.
  if (!withoutAttachedType) controllerView.addProperty(u16s("IPAttachedDeviceType", attachedType));
  controllerView.addProperty(texts("IPCreationClassName", creationClass));
  controllerView.addProperty(texts("IPDeviceID", deviceId));
  controllerView.addProperty(texts("IPSystemCreationClassName", systemClass));
  controllerView.addProperty(texts("IPSystemName", system));
  controllerView.addProperty(u64s("IPHardwareMinimumPhysicalLinkRate", hwMin));
  controllerView.addProperty(u64s("IPHardwareMaximumPhysicalLinkRate", hwMax));
  controllerView.addProperty(u64s("IPProgrammedMinimumPhysicalLinkRate", progMin));
  controllerView.addProperty(u64s("IPProgrammedMaximumPhysicalLinkRate", progMax));
  controllerView.addProperty(u64s("IPNegotiatedPhysicalLinkRate", negotiated));
  controllerView.addProperty(texts("IPAttachedSASAddress", attached));
}

void addTargetPortGroup(CIMInstance& controllerView, const std::string& systemName, unsigned slot) {
  // Single-value counterparts of the array helpers above. The two true flags after the value and
  // after the type mark a key, as opposed to the plain numbers.
  const auto key = [](const std::string& name, const std::string& value) {
    return CIMProperty(name, CIMValue<std::string>(value, false, false), true, PDT_STRING, true);
  };
  const auto u32 = [](const std::string& name, unsigned value) {
    return CIMProperty(name, CIMValue<unsigned int>(value, false, false), false, PDT_UINT32, false);
  };
  const auto u16 = [](const std::string& name, unsigned short value) {
    return CIMProperty(name, CIMValue<unsigned short>(value, false, false), false, PDT_UINT16, false);
  };
  controllerView.addProperty(key("DASystemCreationClassName", "QEL_ControllerComputerSystem"));
  controllerView.addProperty(u16("DAUsageRestriction", 2));
  controllerView.addProperty(u16("DAPortType", 94));
  controllerView.addProperty(key("DASystemName", systemName));
  controllerView.addProperty(key("DACreationClassName", "QEL_DATargetPort"));
  controllerView.addProperty(u32("DASlotNumber", slot));
  // The PCI numbers are constants, so two target ports differ just in system name, slot and device
  // ID.
  controllerView.addProperty(u32("DAPCIDeviceID", 0x28c));
  controllerView.addProperty(u32("DAPCISubSysDeviceID", 0x286));
  controllerView.addProperty(u32("DAPCISubSysVendorId", 0x9005));
  controllerView.addProperty(u32("DAPCIVendorID", 0x9005));
  // The key repeats the slot number as text: slot 3 gives the device ID "3".
  controllerView.addProperty(key("DADeviceID", std::to_string(slot)));
}

}  // namespace hhrviews
