/*
 * Describes as data how a controller is tied to its sparing objects, so a new association of this
 * kind needs a row and not a class. Each row names the two classes, their roles, the rule that
 * matches them and the key compared on each end. The service row compares "Name" on both ends
 * because that class has no "InstanceID" key. The ids built by the sparing providers must keep the
 * controller number where the rule looks for it.
 */
#include "CIM_Providers/hhr/sparing/SparingAssociationRows.h"

HHR_NAMESPACE_BEGIN

// Controller numbers are compared as text on both ends: "qelController_1"
// pairs with "..._1" and not with "..._01" or "..._10".
const SimpleAssociationRow kSparingAssociationRows[] = {
    // A dedicated set's id carries its pool, "RedundancySet_<controller>_<drive>".
    {"qel_dedicatedhostedcollection", "QEL_ControllerComputerSystem", "Antecedent",
     "QEL_DedicatedStorageRedundancySet", "Dependent", MatchRule::TailToTailHeadText, "Name", "InstanceID", false,
     false},
    {"qel_globalstorageredundancycollection", "QEL_ControllerComputerSystem", "Antecedent",
     "QEL_GlobalStorageRedundancySet", "Dependent", MatchRule::TailTexts, "Name", "InstanceID", false, false},
    {"qel_hostedspareconfigurationservice", "QEL_ControllerComputerSystem", "Antecedent",
     "QEL_SpareConfigurationService", "Dependent", MatchRule::TailTexts, "Name", "Name", false, false},
    {"qel_failoverhostedcollection", "QEL_ControllerComputerSystem", "Antecedent",
     "QEL_FailoverStorageExtentsCollection", "Dependent", MatchRule::TailTexts, "Name", "InstanceID", false, false},
    {"qel_spareconfcapelementcapabilities", "QEL_ControllerComputerSystem", "ManagedElement",
     "QEL_SpareConfigurationCapabilities", "Capabilities", MatchRule::TailTexts, "Name", "InstanceID", false, false},
};

// The header declares the array without a bound, so its users depend on the separate count; a row
// added without raising the count stops the build here.
static_assert(sizeof(kSparingAssociationRows) / sizeof(kSparingAssociationRows[0]) == kSparingAssociationRowCount,
              "kSparingAssociationRowCount counts the rows");

HHR_NAMESPACE_END
