/*
 * Supplies the class table for the controller, battery and enclosure part of the simulated schema.
 * Each row pairs a class name with its CIM superclass and the names of its key properties. Rows
 * for devices and physical packages share two key lists, association rows come from a small
 * helper, and classes with keys of their own spell them out in the table. The table is built once,
 * on first use, and the registration function passes that same table to addClassRows for a given
 * broker.
 */
#include "sim/cmpi/HardwareClassList.h"

namespace cmpisim {

namespace {

// The four keys that CIM gives a logical device: the first two name the system it belongs to, the
// last two the device within that system. A row that uses this list must describe a class whose
// superclass is keyed this way.
const std::vector<std::string> kHardwareDeviceKeys = {"SystemCreationClassName", "SystemName", "CreationClassName",
                                              "DeviceID"};
// CIM keys physical elements by class and tag alone, without a system, so the card, chassis and
// slot rows use this shorter list.
const std::vector<std::string> kHardwarePackageKeys = {"CreationClassName", "Tag"};

// An association is identified by the two objects it links, so its key names are its two reference
// properties. They must carry the role names of the superclass: QEL_Container, under
// CIM_Container, has the keys GroupComponent and PartComponent, while QEL_Realizes, under
// CIM_Realizes, has Antecedent and Dependent.
SimClassRow hardwareAssociation(const char* name, const char* superClass, const char* first, const char* second) {
  return {name, superClass, {first, second}};
}

}  // namespace

// Returns a reference to one table that lives until the program ends, so callers may keep it and
// need not copy it.
const std::vector<SimClassRow>& hardwareClassRows() {
  // Filled on the first call. The rows read the key lists above, so that call must come after this
  // file's namespace-scope constants have been constructed.
  static const std::vector<SimClassRow> rows = {
      {"QEL_PortController", "CIM_PortController", kHardwareDeviceKeys},
      {"QEL_SCSIProtocolController", "CIM_SCSIProtocolController", kHardwareDeviceKeys},
      {"QEL_AlarmDevice", "CIM_AlarmDevice", kHardwareDeviceKeys},
      {"QEL_Card", "CIM_Card", kHardwarePackageKeys},
      {"QEL_Product", "CIM_Product", {"Name", "IdentifyingNumber", "Vendor", "Version"}},
      {"QEL_Battery", "CIM_Battery", kHardwareDeviceKeys},
      {"QEL_PerfModeProps", "CIM_ManagedElement", {"PerfMode"}},
      {"QEL_StorageVolume", "CIM_StorageVolume", kHardwareDeviceKeys},
      {"QEL_EnclosureChassis", "CIM_Chassis", kHardwarePackageKeys},
      {"QEL_SESElement", "CIM_LogicalDevice", kHardwareDeviceKeys},
      {"QEL_EnclosureFan", "CIM_Fan", kHardwareDeviceKeys},
      {"QEL_EnclosurePowerSupply", "CIM_PowerSupply", kHardwareDeviceKeys},
      {"QEL_EnclosureSensor", "CIM_Sensor", kHardwareDeviceKeys},
      {"QEL_EnclosureDiskDriveSlot", "CIM_Slot", kHardwarePackageKeys},
      hardwareAssociation("QEL_AssociatedAlarm", "CIM_AssociatedAlarm", "Antecedent", "Dependent"),
      hardwareAssociation("QEL_LogicalIdentity", "CIM_LogicalIdentity", "SameElement", "SystemElement"),
      hardwareAssociation("QEL_AlarmSystemDevice", "CIM_SystemDevice", "GroupComponent", "PartComponent"),
      hardwareAssociation("QEL_ControlledBy", "CIM_ControlledBy", "Antecedent", "Dependent"),
      hardwareAssociation("QEL_ComputerSystemPackage", "CIM_ComputerSystemPackage", "Antecedent", "Dependent"),
      hardwareAssociation("QEL_CardPhysicalComponent", "CIM_Container", "GroupComponent", "PartComponent"),
      hardwareAssociation("QEL_Realizes", "CIM_Realizes", "Antecedent", "Dependent"),
      hardwareAssociation("QEL_PortControllerSystemDevice", "CIM_SystemDevice", "GroupComponent", "PartComponent"),
      hardwareAssociation("QEL_ProtocolControllerSystemDevice", "CIM_SystemDevice", "GroupComponent", "PartComponent"),
      hardwareAssociation("QEL_SCSISAPAvailableForElement", "CIM_SAPAvailableForElement", "AvailableSAP", "ManagedElement"),
      hardwareAssociation("QEL_SCSIProtocolControllerForUnit", "CIM_ProtocolControllerForUnit", "Antecedent", "Dependent"),
      hardwareAssociation("QEL_SATADeviceSAPImplementation", "CIM_DeviceSAPImplementation", "Antecedent", "Dependent"),
      hardwareAssociation("QEL_SASSAPAvailableForElement", "CIM_SAPAvailableForElement", "AvailableSAP", "ManagedElement"),
      hardwareAssociation("QEL_Container", "CIM_Container", "GroupComponent", "PartComponent"),
      hardwareAssociation("QEL_SATASAPAvailableForElement", "CIM_SAPAvailableForElement", "AvailableSAP", "ManagedElement"),
      hardwareAssociation("QEL_SCSIDeviceSAPImplementation", "CIM_DeviceSAPImplementation", "Antecedent", "Dependent"),
      hardwareAssociation("QEL_AssociatedBattery", "CIM_AssociatedBattery", "Antecedent", "Dependent"),
      hardwareAssociation("QEL_BatterySystemDevice", "CIM_SystemDevice", "GroupComponent", "PartComponent"),
      hardwareAssociation("QEL_SESElementRealizes", "CIM_Realizes", "Antecedent", "Dependent"),
      hardwareAssociation("QEL_EnclosureSystemPackage", "CIM_ComputerSystemPackage", "Antecedent", "Dependent"),
      hardwareAssociation("QEL_EnclosureConnectorOnPackage", "CIM_ConnectorOnPackage", "GroupComponent", "PartComponent"),
      hardwareAssociation("QEL_EnclosureFanRealizes", "CIM_Realizes", "Antecedent", "Dependent"),
      hardwareAssociation("QEL_EnclosureFanSystemDevice", "CIM_SystemDevice", "GroupComponent", "PartComponent"),
      hardwareAssociation("QEL_EnclosureContainer", "CIM_Container", "GroupComponent", "PartComponent"),
      hardwareAssociation("QEL_EnclosurePowerSupplyRealizes", "CIM_Realizes", "Antecedent", "Dependent"),
      hardwareAssociation("QEL_EnclosurePowerSupplySystemDevice", "CIM_SystemDevice", "GroupComponent", "PartComponent"),
      hardwareAssociation("QEL_EnclosureSensorRealizes", "CIM_Realizes", "Antecedent", "Dependent"),
      hardwareAssociation("QEL_EnclosureSensorSystemDevice", "CIM_SystemDevice", "GroupComponent", "PartComponent"),
      hardwareAssociation("QEL_EnclosurePackageInConnector", "CIM_PackageInConnector", "Antecedent", "Dependent"),
  };
  return rows;
}

// Does not change the table, so several brokers can be filled from it one after another.
void addHardwareClasses(SimBroker& broker) { addClassRows(broker, hardwareClassRows()); }

}  // namespace cmpisim
