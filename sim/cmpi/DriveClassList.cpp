/*
 * Holds the schema table for the drive, port, endpoint, package and software-identity classes,
 * together with the loop that feeds any such table to the simulated broker. The block-services and
 * extent lists build their own tables of the same row type and register them through that loop.
 * This is why the broker's full definition is included here, while the header only
 * forward-declares it. Key lists that several classes share are written once and copied into the
 * rows that use them.
 */
#include "sim/cmpi/DriveClassList.h"

#include "sim/cmpi/SimBroker.h"

namespace cmpisim {

namespace {
// These shared lists are namespace-scope objects filled in during static initialisation.
// driveClassRows copies them on its first call, so that call must not come from another file's
// static initialiser, which might run before the lists exist.
const std::vector<std::string> kDeviceKeys = {"SystemCreationClassName", "SystemName", "CreationClassName",
                                              "DeviceID"};
// The initiator ports' and PHYs' own key order.
const std::vector<std::string> kInitiatorPortKeys = {"SystemCreationClassName", "CreationClassName", "SystemName",
                                                     "DeviceID"};
// Differs from the device keys only in its last name: Name takes the place of DeviceID.
const std::vector<std::string> kEndpointKeys = {"SystemCreationClassName", "SystemName", "CreationClassName", "Name"};
}  // namespace

const std::vector<SimClassRow>& driveClassRows() {
  // Each row owns its own copy of its key names, but the class and superclass names are plain
  // pointers, which is fine for string literals because they live as long as the program. A row
  // built from a temporary string would be left with a dangling pointer.
  static const std::vector<SimClassRow> rows = {
      {"QEL_DiskDrive", "CIM_DiskDrive", kDeviceKeys},
      {"QEL_DiskDriveATAPort", "CIM_LogicalPort", kDeviceKeys},
      {"QEL_DiskDriveSASPort", "CIM_NetworkPort", kDeviceKeys},
      {"QEL_SASInitiatorPort", "CIM_SASPort", kInitiatorPortKeys},
      {"QEL_InitiatorSASPhy", "CIM_SASPHY", kInitiatorPortKeys},
      {"QEL_InitiatorSCSIProtocolEndPoint", "CIM_SCSIProtocolEndpoint", kEndpointKeys},
      {"QEL_InitiatorATAProtocolEndPoint", "CIM_ProtocolEndpoint", kEndpointKeys},
      {"QEL_DATargetPort", "CIM_FCPort", kDeviceKeys},
      {"QEL_TargetSCSIProtocolEndPoint", "CIM_SCSIProtocolEndpoint", kEndpointKeys},
      {"QEL_DiskDriveATAProtocolEndPoint", "CIM_ProtocolEndpoint", kEndpointKeys},
      {"QEL_DiskDriveSCSIProtocolEndPoint", "CIM_SCSIProtocolEndpoint", kEndpointKeys},
      {"QEL_DiskDrivePhysicalPackage", "CIM_PhysicalPackage", {"CreationClassName", "Tag"}},
      {"QEL_DiskDriveSoftwareIdentity", "CIM_SoftwareIdentity", {"InstanceID"}},
      {"QEL_ApplicationSoftwareIdentity", "CIM_SoftwareIdentity", {"InstanceID"}},
      {"QEL_DriverSoftwareIdentity", "CIM_SoftwareIdentity", {"InstanceID"}},
      {"QEL_FirmwareSoftwareIdentity", "CIM_SoftwareIdentity", {"InstanceID"}},
      {"QEL_BiosSoftwareIdentity", "CIM_SoftwareIdentity", {"InstanceID"}},
      {"QEL_BiosElementSoftwareIdentity", "CIM_ElementSoftwareIdentity", {"Antecedent", "Dependent"}},
      {"QEL_DriverElementSoftwareIdentity", "CIM_ElementSoftwareIdentity", {"Antecedent", "Dependent"}},
      {"QEL_FirmwareElementSoftwareIdentity", "CIM_ElementSoftwareIdentity", {"Antecedent", "Dependent"}},
      {"QEL_InstalledSoftwareIdentity", "CIM_InstalledSoftwareIdentity", {"System", "InstalledSoftware"}},
      {"QEL_DiskDrivePhysicalPackageRealizes", "CIM_Realizes", {"Antecedent", "Dependent"}},
      {"QEL_DiskDriveSystemDevice", "CIM_SystemDevice", {"GroupComponent", "PartComponent"}},
      {"QEL_DiskDriveATAPortSystemDevice", "CIM_SystemDevice", {"GroupComponent", "PartComponent"}},
      {"QEL_DiskDriveSASPortSystemDevice", "CIM_SystemDevice", {"GroupComponent", "PartComponent"}},
      {"QEL_DiskDriveElementSoftwareIdentity", "CIM_ElementSoftwareIdentity", {"Antecedent", "Dependent"}},
      {"QEL_SASInitiatorPortSystemDevice", "CIM_SystemDevice", {"GroupComponent", "PartComponent"}},
      {"QEL_SASPhySystemDevice", "CIM_SystemDevice", {"GroupComponent", "PartComponent"}},
      {"QEL_SASInitiatorPhyConcreteComponent", "CIM_ConcreteComponent", {"GroupComponent", "PartComponent"}},
      {"QEL_InitiatorSCSIDeviceSAPImplementation", "CIM_DeviceSAPImplementation", {"Antecedent", "Dependent"}},
      {"QEL_InitiatorSCSIProtocolHostedAccessPoint", "CIM_HostedAccessPoint", {"Antecedent", "Dependent"}},
      {"QEL_InitiatorATAProtocolHostedAccessPoint", "CIM_HostedAccessPoint", {"Antecedent", "Dependent"}},
      {"QEL_InitiatorATASCSIBindsTo", "CIM_BindsTo", {"Antecedent", "Dependent"}},
      {"QEL_DATargetPortSystemDevice", "CIM_SystemDevice", {"GroupComponent", "PartComponent"}},
      {"QEL_TargetSCSIDeviceSAPImplementation", "CIM_DeviceSAPImplementation", {"Antecedent", "Dependent"}},
      {"QEL_TargetSCSIProtocolHostedAccessPoint", "CIM_HostedAccessPoint", {"Antecedent", "Dependent"}},
      {"QEL_SoftwareIdentityConformsToProfile", "CIM_ElementConformsToProfile", {"ConformantStandard", "ManagedElement"}},
  };
  return rows;
}

// Makes two broker calls for each row: the first introduces the class under its superclass, the
// second attaches the key names under the same class name. Nothing is filtered, so a class listed
// twice, or a table registered twice, reaches the broker twice. An empty table makes no calls.
void addClassRows(SimBroker& broker, const std::vector<SimClassRow>& rows) {
  for (const SimClassRow& row : rows) {
    broker.addClass(row.className, row.superClass);
    broker.addClassKeys(row.className, row.keys);
  }
}

// Goes through the same accessor that other code can use to read the table, so what is registered
// and what is read cannot differ.
void addDriveClasses(SimBroker& broker) { addClassRows(broker, driveClassRows()); }

}  // namespace cmpisim
