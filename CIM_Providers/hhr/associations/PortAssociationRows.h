#pragma once
// The associations that tie the controllers' initiator ports, PHYs and
// protocol endpoints and their DA target ports to one another and to their
// controller's system.

#include <cstddef>

#include "CIM_Providers/hhr/associations/SimpleAssociation.h"

HHR_NAMESPACE_BEGIN

constexpr size_t kPortAssociationRowCount = 9;
extern const SimpleAssociationRow kPortAssociationRows[];

// A DA target port implements its controller's target SCSI endpoint: both
// carry the controller's name as SystemName.
extern const SimpleAssociationRow kTargetEndpointImplementationRow;

HHR_NAMESPACE_END
