#pragma once
// The texts of the controller API's status codes 0-999, as result records
// report them for a controller API failure.

#include <cstddef>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// Statuses at or above this have no text.
constexpr unsigned int kControllerStatusTextCount = 1000;
// Characters in the longest text (its NUL not counted).
constexpr size_t kControllerStatusTextLongest = 276;

// The text of a controller API status, or null when the status has none.
const char* controllerStatusText(unsigned int status);

STOR_NAMESPACE_END
