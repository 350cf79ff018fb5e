#pragma once
// The simple associations between the flattened views, their controllers
// and their base instances.

#include <cstddef>

#include "CIM_Providers/hhr/associations/SimpleAssociation.h"

HHR_NAMESPACE_BEGIN

constexpr size_t kViewAssociationRowCount = 13;
extern const SimpleAssociationRow kViewAssociationRows[];

HHR_NAMESPACE_END
