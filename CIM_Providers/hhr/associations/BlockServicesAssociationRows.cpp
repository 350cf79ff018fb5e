/*
 * Holds the table of block-services associations. Each row gives a registration key, the two end
 * classes with their role names, a match rule and the key property used on each side. The fields
 * are positional and mostly strings, so a class and a role swapped by mistake would still compile.
 * Rows that stop before the PairProperties field leave it at its default. The two job rows use
 * MatchRule::Always with empty classes and key names.
 */
#include "CIM_Providers/hhr/associations/SimpleAssociation.h"

HHR_NAMESPACE_BEGIN

const SimpleAssociationRow kBlockServicesAssociationRows[] = {
    // Capabilities and the fixed settings made from them share their id.
    {"qel_concretesettingsassociatedtocapabilities", "QEL_ConcreteStoragePoolCapabilities", "Antecedent",
     "QEL_ConcreteFixedStorageSettings", "Dependent", MatchRule::WholeText, "InstanceID", "InstanceID", false, false,
     PairProperties::DefaultSetting},
    // A primordial fixed setting is "<controller>_<level>".
    {"qel_primordialsettingsassociatedtocapabilities", "QEL_PrimordialStoragePoolCapabilities", "Antecedent",
     "QEL_PrimordialFixedStorageSettings", "Dependent", MatchRule::WholeToHeadText, "InstanceID", "InstanceID", false,
     false, PairProperties::DefaultSetting},
    {"qel_concretepoolelementcapabilities", "QEL_ConcreteStoragePool", "ManagedElement",
     "QEL_ConcreteStoragePoolCapabilities", "Capabilities", MatchRule::WholeText, "InstanceID", "InstanceID", false,
     false},
    {"qel_primordialpoolelementcapabilities", "QEL_PrimordialStoragePool", "ManagedElement",
     "QEL_PrimordialStoragePoolCapabilities", "Capabilities", MatchRule::WholeText, "InstanceID", "InstanceID", false,
     false},
    {"qel_volumeelementsettingdata", "QEL_StorageVolume", "ManagedElement", "QEL_VolumeStorageSetting", "SettingData",
     MatchRule::WholeText, "DeviceID", "InstanceID", false, false, PairProperties::SettingDataState},
    {"qel_storagevolumeallocatedfromconcretepool", "QEL_ConcreteStoragePool", "Antecedent", "QEL_StorageVolume",
     "Dependent", MatchRule::WholeText, "InstanceID", "DeviceID", false, false, PairProperties::AntecedentSpace},
    // "qelController_<n>" holds the volumes "<n>_<l>".
    {"qel_controllervolumesystemdevice", "QEL_ControllerComputerSystem", "GroupComponent", "QEL_StorageVolume",
     "PartComponent", MatchRule::TailToHeadText, "Name", "DeviceID", false, false},
    // Jobs name no affected or owning element: both ends are empty.
    {"qel_affectedjobelement", "", "AffectedElement", "", "AffectingElement", MatchRule::Always, "", "", false, false},
    {"qel_owningjobelement", "", "", "", "", MatchRule::Always, "", "", false, false},
};

// The array takes its size from its rows, so adding or removing one compiles by itself; this check
// stops the build until the constant is changed too. Code that walks the table by that constant
// would otherwise miss rows or run past the end.
static_assert(sizeof(kBlockServicesAssociationRows) / sizeof(kBlockServicesAssociationRows[0]) ==
                  kBlockServicesAssociationRowCount,
              "kBlockServicesAssociationRowCount counts the rows");

HHR_NAMESPACE_END
