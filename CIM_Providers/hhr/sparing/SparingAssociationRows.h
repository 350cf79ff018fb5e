#pragma once
// The sparing associations that tie a controller to its per-controller and
// per-pool sparing objects, as rows of simple associations.

#include <cstddef>

#include "CIM_Providers/hhr/associations/SimpleAssociation.h"

HHR_NAMESPACE_BEGIN

constexpr size_t kSparingAssociationRowCount = 5;
extern const SimpleAssociationRow kSparingAssociationRows[];

HHR_NAMESPACE_END
