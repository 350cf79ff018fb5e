#include "CIM_Providers/hhr/associations/SimpleAssociation.h"

HHR_NAMESPACE_BEGIN

const SimpleAssociationRow kSimpleAssociationRows[] = {
    // The host's one package holds the host: both identifiers are the host
    // name, cut alike.
    {"qel_hostcomputersystempackage", "QEL_HostPhysicalPackage", "Antecedent", "QEL_HostComputerSystem", "Dependent",
     MatchRule::TailTexts, "Tag", "Name", false},
    // The one capabilities instance stands for every controller.
    {"qel_viewelementcapabilities", "QEL_ViewCapabilities", "Capabilities", "QEL_ControllerComputerSystem",
     "ManagedElement", MatchRule::Always, "", "", false},
};

static_assert(sizeof(kSimpleAssociationRows) / sizeof(kSimpleAssociationRows[0]) == kSimpleAssociationRowCount,
              "kSimpleAssociationRowCount counts the rows");

HHR_NAMESPACE_END
