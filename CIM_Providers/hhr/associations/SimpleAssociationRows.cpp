#include "CIM_Providers/hhr/associations/SimpleAssociation.h"

HHR_NAMESPACE_BEGIN

const SimpleAssociationRow kSimpleAssociationRows[] = {
    // The host's one package holds the host: both identifiers are the host
    // name, cut alike.
    {"qel_hostcomputersystempackage", "QEL_HostPhysicalPackage", "Antecedent", "QEL_HostComputerSystem", "Dependent",
     MatchRule::TailTexts, "Tag", "Name", false, false},
    // The one capabilities instance stands for every controller.
    {"qel_viewelementcapabilities", "QEL_ViewCapabilities", "Capabilities", "QEL_ControllerComputerSystem",
     "ManagedElement", MatchRule::Always, "", "", false, false},
    // A controller's software runs on it: "<n>_BIOS" and "qelController_<n>".
    {"qel_bioselementsoftwareidentity", "QEL_BiosSoftwareIdentity", "Antecedent", "QEL_ControllerComputerSystem",
     "Dependent", MatchRule::HeadToTailText, "InstanceID", "Name", false, true},
    {"qel_driverelementsoftwareidentity", "QEL_DriverSoftwareIdentity", "Antecedent", "QEL_ControllerComputerSystem",
     "Dependent", MatchRule::HeadToTailText, "InstanceID", "Name", false, true},
    {"qel_firmwareelementsoftwareidentity", "QEL_FirmwareSoftwareIdentity", "Antecedent",
     "QEL_ControllerComputerSystem", "Dependent", MatchRule::HeadToTailText, "InstanceID", "Name", false, true},
    // The provider is installed for every controller.
    {"qel_installedsoftwareidentity", "QEL_ApplicationSoftwareIdentity", "InstalledSoftware",
     "QEL_ControllerComputerSystem", "System", MatchRule::Always, "", "", false, false},
    // A package realizes the one drive of its id.
    {"qel_diskdrivephysicalpackagerealizes", "QEL_DiskDrivePhysicalPackage", "Antecedent", "QEL_DiskDrive",
     "Dependent", MatchRule::WholeText, "InstanceID", "DeviceID", true, false},
    // Drives and their ports belong to their controller's system.
    {"qel_diskdrivesystemdevice", "QEL_ControllerComputerSystem", "GroupComponent", "QEL_DiskDrive", "PartComponent",
     MatchRule::FirstValue, "Name", "SystemName", false, false},
    {"qel_diskdriveataportsystemdevice", "QEL_ControllerComputerSystem", "GroupComponent", "QEL_DiskDriveATAPort",
     "PartComponent", MatchRule::FirstValue, "Name", "SystemName", false, false},
    {"qel_diskdrivesasportsystemdevice", "QEL_ControllerComputerSystem", "GroupComponent", "QEL_DiskDriveSASPort",
     "PartComponent", MatchRule::FirstValue, "Name", "SystemName", false, false},
    // A drive's firmware identity carries the drive's id.
    {"qel_diskdriveelementsoftwareidentity", "QEL_DiskDriveSoftwareIdentity", "Antecedent", "QEL_DiskDrive",
     "Dependent", MatchRule::FirstValue, "InstanceID", "DeviceID", false, false},
};

static_assert(sizeof(kSimpleAssociationRows) / sizeof(kSimpleAssociationRows[0]) == kSimpleAssociationRowCount,
              "kSimpleAssociationRowCount counts the rows");

HHR_NAMESPACE_END
