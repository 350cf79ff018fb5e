#pragma once
// The simple associations of the controllers' hardware parts, batteries and
// drive access points, and of the enclosures and their parts.

#include <cstddef>

#include "CIM_Providers/hhr/associations/SimpleAssociation.h"

HHR_NAMESPACE_BEGIN

constexpr size_t kControllerPartAssociationRowCount = 18;
extern const SimpleAssociationRow kControllerPartAssociationRows[];

constexpr size_t kEnclosureAssociationRowCount = 11;
extern const SimpleAssociationRow kEnclosureAssociationRows[];

HHR_NAMESPACE_END
