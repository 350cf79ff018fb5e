#include "CIM_Providers/hhr/associations/HardwareAssociationRows.h"

HHR_NAMESPACE_BEGIN

// The parts of one controller are named after it: "qelController_<n>" (its
// system, port and protocol controllers, alarm, battery, ports and
// endpoints) and "qel_<n>" (card and product), so the rules compare what
// follows the first "_".
const SimpleAssociationRow kControllerPartAssociationRows[] = {
    // A controller's alarm sounds for its port controller; the first one
    // found is its only one.
    {"qel_associatedalarm", "QEL_AlarmDevice", "Antecedent", "QEL_PortController", "Dependent", MatchRule::WholeText,
     "DeviceID", "DeviceID", true, false},
    {"qel_logicalidentity", "QEL_ControllerComputerSystem", "SameElement", "QEL_PortController", "SystemElement",
     MatchRule::WholeText, "Name", "DeviceID", false, false},
    {"qel_alarmsystemdevice", "QEL_ControllerComputerSystem", "GroupComponent", "QEL_AlarmDevice", "PartComponent",
     MatchRule::WholeText, "Name", "DeviceID", false, false},
    {"qel_controlledby", "QEL_PortController", "Antecedent", "QEL_SASInitiatorPort", "Dependent",
     MatchRule::TailLeadingNumbers, "DeviceID", "SystemName", false, false},
    {"qel_computersystempackage", "QEL_Card", "Antecedent", "QEL_ControllerComputerSystem", "Dependent",
     MatchRule::TailTexts, "Tag", "Name", false, false},
    {"qel_cardphysicalcomponent", "QEL_Product", "GroupComponent", "QEL_Card", "PartComponent", MatchRule::TailTexts,
     "ElementName", "Tag", false, false},
    {"qel_realizes", "QEL_Card", "Antecedent", "QEL_PortController", "Dependent", MatchRule::TailTexts, "Tag",
     "DeviceID", false, false},
    {"qel_portcontrollersystemdevice", "QEL_ControllerComputerSystem", "GroupComponent", "QEL_PortController",
     "PartComponent", MatchRule::TailTexts, "Name", "DeviceID", false, false},
    {"qel_protocolcontrollersystemdevice", "QEL_ControllerComputerSystem", "GroupComponent",
     "QEL_SCSIProtocolController", "PartComponent", MatchRule::TailTexts, "Name", "DeviceID", false, false},
    // A target endpoint's name is "<controller number>_<slot>": its head,
    // not its tail (the slot), names the controller.
    {"qel_scsisapavailableforelement", "QEL_TargetSCSIProtocolEndPoint", "AvailableSAP", "QEL_SCSIProtocolController",
     "ManagedElement", MatchRule::HeadToTailText, "Name", "DeviceID", false, false},
    // A volume's id is "<controller>_<logical drive>".
    {"qel_scsiprotocolcontrollerforunit", "QEL_SCSIProtocolController", "Antecedent", "QEL_StorageVolume",
     "Dependent", MatchRule::TailToHeadNumber, "DeviceID", "DeviceID", false, false},
    // Drive ports, their endpoints and the drives share one id.
    {"qel_satadevicesapimplementation", "QEL_DiskDriveATAPort", "Antecedent", "QEL_DiskDriveATAProtocolEndpoint",
     "Dependent", MatchRule::WholeText, "DeviceID", "Name", false, false},
    {"qel_sassapavailableforelement", "QEL_DiskDriveSCSIProtocolEndpoint", "AvailableSAP", "QEL_DiskDrive",
     "ManagedElement", MatchRule::WholeText, "Name", "DeviceID", false, false},
    // A drive package's tag is "DiskDrivePhysicalPackage_<controller>_<channel>_<device>".
    {"qel_container", "QEL_Card", "GroupComponent", "QEL_DiskDrivePhysicalPackage", "PartComponent",
     MatchRule::TailToTailHeadText, "Tag", "Tag", false, false},
    {"qel_satasapavailableforelement", "QEL_DiskDriveATAProtocolEndpoint", "AvailableSAP", "QEL_DiskDrive",
     "ManagedElement", MatchRule::WholeText, "Name", "DeviceID", false, false},
    {"qel_scsidevicesapimplementation", "QEL_DiskDriveSASPort", "Antecedent", "QEL_DiskDriveSCSIProtocolEndpoint",
     "Dependent", MatchRule::WholeText, "DeviceID", "Name", false, false},
    // A controller's battery backs its port controllers and belongs to its
    // system.
    {"qel_associatedbattery", "QEL_Battery", "Antecedent", "QEL_PortController", "Dependent", MatchRule::WholeText,
     "SystemName", "SystemName", false, false},
    {"qel_batterysystemdevice", "QEL_ControllerComputerSystem", "GroupComponent", "QEL_Battery", "PartComponent",
     MatchRule::WholeText, "Name", "SystemName", false, false},
};

static_assert(sizeof(kControllerPartAssociationRows) / sizeof(kControllerPartAssociationRows[0]) ==
                  kControllerPartAssociationRowCount,
              "kControllerPartAssociationRowCount counts the rows");

HHR_NAMESPACE_END
