#include "CIM_Providers/hhr/associations/PortAssociationRows.h"

HHR_NAMESPACE_BEGIN

// The controller's Name is "qelController_<n>"; an initiator endpoint's Name
// is "<n>"; a port's and a PHY's DeviceID "<n>_<SAS address>_<number>"; a
// DA target port and its endpoint carry the controller's Name as SystemName.
const SimpleAssociationRow kPortAssociationRows[] = {
    {"qel_initiatorscsidevicesapimplementation", "QEL_SASInitiatorPort", "Antecedent",
     "QEL_InitiatorSCSIProtocolEndPoint", "Dependent", MatchRule::HeadToWholeText, "DeviceID", "Name", false, false},
    {"qel_initiatorscsiprotocolhostedaccesspoint", "QEL_ControllerComputerSystem", "Antecedent",
     "QEL_InitiatorSCSIProtocolEndPoint", "Dependent", MatchRule::TailNumbers, "Name", "Name", false, false},
    // A port and a PHY pair only when controller, SAS address and number are
    // all the same.
    {"qel_sasinitiatorphyconcretecomponent", "QEL_SASInitiatorPort", "GroupComponent", "QEL_InitiatorSASPhy",
     "PartComponent", MatchRule::WholeText, "DeviceID", "DeviceID", false, false},
    {"qel_sasinitiatorportsystemdevice", "QEL_ControllerComputerSystem", "GroupComponent", "QEL_SASInitiatorPort",
     "PartComponent", MatchRule::TailToHeadNumber, "Name", "DeviceID", false, false},
    {"qel_sasphysystemdevice", "QEL_ControllerComputerSystem", "GroupComponent", "QEL_InitiatorSASPhy",
     "PartComponent", MatchRule::TailToHeadNumber, "Name", "DeviceID", false, false},
    {"qel_initiatorataprotocolhostedaccesspoint", "QEL_ControllerComputerSystem", "Antecedent",
     "QEL_InitiatorATAProtocolEndPoint", "Dependent", MatchRule::TailNumbers, "Name", "Name", false, false},
    {"qel_initiatoratascsibindsto", "QEL_InitiatorSCSIProtocolEndPoint", "Antecedent",
     "QEL_InitiatorATAProtocolEndPoint", "Dependent", MatchRule::WholeText, "Name", "Name", false, false},
    // The controller number is compared as text here: "qelController_007"
    // and "qelController_7" do not relate.
    {"qel_datargetportsystemdevice", "QEL_ControllerComputerSystem", "GroupComponent", "QEL_DATargetPort",
     "PartComponent", MatchRule::TailTexts, "Name", "SystemName", false, false},
    {"qel_targetscsiprotocolhostedaccesspoint", "QEL_ControllerComputerSystem", "Antecedent",
     "QEL_TargetSCSIProtocolEndPoint", "Dependent", MatchRule::TailTexts, "Name", "SystemName", false, false},
};

static_assert(sizeof(kPortAssociationRows) / sizeof(kPortAssociationRows[0]) == kPortAssociationRowCount,
              "kPortAssociationRowCount counts the rows");

const SimpleAssociationRow kTargetEndpointImplementationRow = {
    "qel_targetscsidevicesapimplementation", "QEL_DATargetPort", "Antecedent", "QEL_TargetSCSIProtocolEndPoint",
    "Dependent", MatchRule::WholeText, "SystemName", "SystemName", false, false};

HHR_NAMESPACE_END
