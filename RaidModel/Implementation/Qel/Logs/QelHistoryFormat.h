#pragma once
// The message formats of the controller's SMART history dictionary are
// controller data, never handed to the host's printf. This formatter takes
// only "%%" and the integer conversions d, i, u, x, X, o and c (flags
// "-+ #0", a width, a precision, the sizes h, hh and l of the controller's
// 32-bit words) with at most eight arguments; any other format comes back as
// its raw text.

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

constexpr size_t kQelHistoryParams = 8;

// format: size bytes at most, ending early at a NUL.
std::string qelFormatHistoryMessage(const char* format, size_t size, const uint32_t (&params)[kQelHistoryParams]);

STOR_NAMESPACE_END
