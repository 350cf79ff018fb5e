#pragma once
// Enclosure identifiers taken apart: an enclosure's "Tag" is
// "<controller>_<channel>_<device>", an SES element's (and each fan's, power
// supply's, sensor's and slot's) identifier adds "_<index>". Each function
// gives the value an association compares on one end; two ends belong
// together when both have one and the two are equal.

#include <cstdint>
#include <optional>
#include <string>

#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

// An enclosure of exactly three non-empty parts, and an element of exactly
// four whose first three are the enclosure's.
std::optional<std::string> enclosureOfTag(const std::optional<std::string>& tag);
std::optional<std::string> enclosureOfElement(const std::optional<std::string>& element);
// The same controller and device, and the part's channel (read as a whole
// number) is the enclosure's channel; absent when any of the three is
// missing.
std::optional<std::string> enclosureOfTagOnChannel(const std::optional<std::string>& tag,
                                                   const std::optional<uint32_t>& channel);
std::optional<std::string> enclosureOfPart(const std::optional<std::string>& part);

HHR_NAMESPACE_END
