#pragma once
// The stripe geometry of the two RAID-6 layouts per drive count: parity and
// data stripes per major cycle. Each table ends with a row of drive count 0.

#include <cstddef>

#include "CIM_Providers/framework/CommonFunctions.h"

CIM_FWF_NAMESPACE_BEGIN

constexpr size_t kRaid6TableRows = 30;

// RAID6: geometry for 4 to 16 drives; rows for 17 to 32 drives carry zero
// stripe counts (the layout has none for them).
extern const CommonFunctions::Raid6Row kRaid6Table[kRaid6TableRows];
// RAID6RS: n drives give 2 parity and n - 2 data stripes, 4 to 32 drives.
extern const CommonFunctions::Raid6Row kRaid6RSTable[kRaid6TableRows];

CIM_FWF_NAMESPACE_END
