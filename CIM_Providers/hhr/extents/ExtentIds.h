#pragma once
// Taking apart the "_"-joined identifiers of extents and pools: each part's
// leading decimal number. A part that does not begin with a digit, or whose
// number does not fit an int, names nothing, so no lookup is made with a
// made-up drive or pool.

#include <optional>
#include <string>
#include <vector>

#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

// The leading decimal digits of the text as a number; absent when the text
// does not begin with a digit or the number exceeds INT_MAX.
std::optional<unsigned> leadingNumber(const std::string& text);

// The leading numbers of parts 1 to `count` of the identifier
// (CommonFunctions::getStringAt), joined by "_"; absent when any part has
// none.
std::optional<std::string> rebuiltId(const std::string& id, unsigned count);

HHR_NAMESPACE_END
