#pragma once
// Enclosure identifiers taken apart: an enclosure's "Tag" is
// "<controller>_<channel>_<device>", an SES element's (and each fan's, power
// supply's, sensor's and slot's) identifier adds "_<index>".

#include <cstdint>
#include <optional>
#include <string>

#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

// Exactly three parts and four parts, the first three non-empty and equal.
bool isElementOfEnclosure(const std::optional<std::string>& tag, const std::optional<std::string>& element);
// The same controller and device, and the part's channel (read as a whole
// number) is the enclosure's channel; false when any of the three is missing.
bool isPartOfEnclosure(const std::optional<std::string>& tag, const std::optional<uint32_t>& channel,
                       const std::optional<std::string>& part);

HHR_NAMESPACE_END
