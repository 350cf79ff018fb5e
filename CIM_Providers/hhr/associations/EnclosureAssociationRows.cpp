/*
 * Pairs a chassis with its SES elements, fans, slots, power supplies, sensors and controller
 * system, and a slot with its drive package. The code is pure data: a row names two classes and
 * the property that its MatchRule compares on each end. Chassis rows match on pieces of the
 * "_"-separated identifiers, so Tag "1_0_8" and Name "qelController_1" meet on "1", while the fan,
 * power supply and sensor rows of the controller system compare whole names. EnclosurePart rows
 * also depend on the chassis's "ChannelID", which the rule reads itself and no row mentions.
 */
#include "CIM_Providers/hhr/associations/HardwareAssociationRows.h"

HHR_NAMESPACE_BEGIN

// An enclosure's tag is "<controller>_<channel>_<device>"; its elements and
// parts add "_<index>" and carry their controller's name as SystemName.
const SimpleAssociationRow kEnclosureAssociationRows[] = {
    {"qel_seselementrealizes", "QEL_EnclosureChassis", "Antecedent", "QEL_SESElement", "Dependent",
     MatchRule::EnclosureElement, "Tag", "DeviceID", false, false},
    {"qel_enclosuresystempackage", "QEL_EnclosureChassis", "Antecedent", "QEL_ControllerComputerSystem", "Dependent",
     MatchRule::HeadToTailText, "Tag", "Name", false, false},
    {"qel_enclosureconnectoronpackage", "QEL_EnclosureChassis", "GroupComponent", "QEL_EnclosureDiskDriveSlot",
     "PartComponent", MatchRule::EnclosurePart, "Tag", "Tag", false, false},
    {"qel_enclosurefanrealizes", "QEL_EnclosureChassis", "Antecedent", "QEL_EnclosureFan", "Dependent",
     MatchRule::EnclosurePart, "Tag", "DeviceID", false, false},
    {"qel_enclosurefansystemdevice", "QEL_ControllerComputerSystem", "GroupComponent", "QEL_EnclosureFan",
     "PartComponent", MatchRule::WholeText, "Name", "SystemName", false, false},
    // Each slot is contained in its own enclosure only.
    {"qel_enclosurecontainer", "QEL_EnclosureChassis", "GroupComponent", "QEL_EnclosureDiskDriveSlot",
     "PartComponent", MatchRule::EnclosurePart, "Tag", "Tag", false, false},
    {"qel_enclosurepowersupplyrealizes", "QEL_EnclosureChassis", "Antecedent", "QEL_EnclosurePowerSupply",
     "Dependent", MatchRule::EnclosurePart, "Tag", "DeviceID", false, false},
    {"qel_enclosurepowersupplysystemdevice", "QEL_ControllerComputerSystem", "GroupComponent",
     "QEL_EnclosurePowerSupply", "PartComponent", MatchRule::WholeText, "Name", "SystemName", false, false},
    {"qel_enclosuresensorrealizes", "QEL_EnclosureChassis", "Antecedent", "QEL_EnclosureSensor", "Dependent",
     MatchRule::EnclosurePart, "Tag", "DeviceID", false, false},
    {"qel_enclosuresensorsystemdevice", "QEL_ControllerComputerSystem", "GroupComponent", "QEL_EnclosureSensor",
     "PartComponent", MatchRule::WholeText, "Name", "SystemName", false, false},
    // A slot holds at most one drive package: the first whose id is the
    // slot's drive.
    {"qel_enclosurepackageinconnector", "QEL_EnclosureDiskDriveSlot", "Antecedent", "QEL_DiskDrivePhysicalPackage",
     "Dependent", MatchRule::WholeText, "AttachedDiskDeviceID", "InstanceID", true, false},
};

// The header declares the array without a size, so code that includes it has to take the length
// from the constant. Adding or removing a row without changing the constant stops the build here.
static_assert(sizeof(kEnclosureAssociationRows) / sizeof(kEnclosureAssociationRows[0]) ==
                  kEnclosureAssociationRowCount,
              "kEnclosureAssociationRowCount counts the rows");

HHR_NAMESPACE_END
