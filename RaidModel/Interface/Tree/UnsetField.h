#pragma once
// kUnsetField: what a numeric field of a node holds until the controller or the
// XML gives it a value (a port, lane, element or bay number, a connector's
// numbers, the slot a drive was not found in).

#include <cstdint>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

constexpr int32_t kUnsetField = 0x7fffffff;

STOR_NAMESPACE_END
