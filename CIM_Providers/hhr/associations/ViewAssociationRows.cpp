/*
 * Holds only data: SimpleAssociation reads a row for the classes to enumerate, the role names and
 * the rule that joins them. Rows with the Always rule leave both property names empty, as that
 * rule compares nothing. Every row here sets both flags to false and leaves the pair properties at
 * their default, so an antecedent keeps all its matching dependents and the pairs carry no further
 * property. The order of the fields is that of SimpleAssociationRow, and swapping two texts would
 * still compile.
 */
#include "CIM_Providers/hhr/associations/ViewAssociationRows.h"

// The extern declaration in the included header gives the table external linkage. A const at
// namespace scope without one would be local to this file, and other files could not link to it.
HHR_NAMESPACE_BEGIN

const SimpleAssociationRow kViewAssociationRows[] = {
    // The host holds every controller.
    {"qel_systemcomponent", "QEL_HostComputerSystem", "GroupComponent", "QEL_ControllerComputerSystem",
     "PartComponent", MatchRule::Always, "", "", false, false},
    // A controller holds the views whose identifiers begin with its number:
    // "qelController_1" and "1_0_3", never "10_0_3".
    {"qel_diskdriveviewsystemdeviceview", "QEL_ControllerComputerSystem", "GroupComponent", "QEL_DiskDriveView",
     "PartComponent", MatchRule::TailToHeadText, "Name", "DDDeviceID", false, false},
    {"qel_volumeviewsystemdeviceview", "QEL_ControllerComputerSystem", "GroupComponent", "QEL_StorageVolumeView",
     "PartComponent", MatchRule::TailToHeadText, "Name", "SVDeviceID", false, false},
    {"qel_hostedstoragepoolview", "QEL_ControllerComputerSystem", "GroupComponent", "QEL_ConcreteStoragePoolView",
     "PartComponent", MatchRule::TailToHeadText, "Name", "SPInstanceID", false, false},
    {"qel_volumeviewsystemdeviceviewview", "QEL_ControllerComputerSystem", "GroupComponent", "QEL_StorageVolumeView",
     "PartComponent", MatchRule::WholeText, "Name", "SVSystemName", false, false},
    {"qel_diskdriveviewsystemdeviceviewview", "QEL_ControllerView", "GroupComponent", "QEL_DiskDriveView",
     "PartComponent", MatchRule::TailToHeadText, "CSName", "DDDeviceID", false, false},
    // A source pool feeds the pool of its partner number on its own
    // controller.
    {"qel_parenttochildpoolviewview", "QEL_SourceStoragePoolView", "Antecedent", "QEL_ConcreteStoragePoolView",
     "Dependent", MatchRule::NumberToTailNumberSameHead, "SPREZVolMorphPartner", "SPInstanceID", false, false},
    // Each view and the base instance of the same identifier.
    {"qel_csbaseinstance", "QEL_ControllerComputerSystem", "Antecedent", "QEL_ControllerView", "Dependent",
     MatchRule::WholeText, "Name", "CSName", false, false},
    {"qel_cspbaseinstance", "QEL_ConcreteStoragePool", "Antecedent", "QEL_ConcreteStoragePoolView", "Dependent",
     MatchRule::WholeText, "InstanceID", "SPInstanceID", false, false},
    {"qel_ddbaseinstance", "QEL_DiskDrive", "Antecedent", "QEL_DiskDriveView", "Dependent", MatchRule::WholeText,
     "DeviceID", "DDDeviceID", false, false},
    {"qel_pspbaseinstance", "QEL_PrimordialStoragePool", "Antecedent", "QEL_PrimordialStoragePoolView", "Dependent",
     MatchRule::WholeText, "InstanceID", "SPInstanceID", false, false},
    {"qel_svbaseinstance", "QEL_StorageVolume", "Antecedent", "QEL_StorageVolumeView", "Dependent",
     MatchRule::WholeText, "DeviceID", "SVDeviceID", false, false},
    // The card of controller n ("qel_n") holds the drive views "n_x_y".
    {"qel_containerview", "QEL_Card", "GroupComponent", "QEL_DiskDriveView", "PartComponent",
     MatchRule::TailToHeadNumber, "Tag", "DDDeviceID", false, false},
};

// The header declares the table without a size, so code elsewhere has only the constant to go by.
// Too large a count would lead past the last row and too small a one would leave rows out; adding
// or removing a row therefore means changing the constant too.
static_assert(sizeof(kViewAssociationRows) / sizeof(kViewAssociationRows[0]) == kViewAssociationRowCount,
              "kViewAssociationRowCount counts the rows");

HHR_NAMESPACE_END
