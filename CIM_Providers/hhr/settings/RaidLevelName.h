#pragma once
// The display names of RAID levels that the capabilities and setting classes
// show as ElementName. The controller reports the level as an unsigned 32-bit
// number in the numbering of EnumRaidLevel.

#include <cstdint>

#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

// Level 15 reads "SIMPLE VOLUME" on the pool capabilities and cached
// settings, but "RAID SIMPLE VOLUME" on the volume setting; every other level
// reads the same on both.
enum class SimpleVolumeWording { Simple, RaidSimple };

// 0-19 by name, 2147483647 "RAID UNKNOWN", anything else "INVALID RAID LEVEL".
const char* raidLevelName(uint32_t level, SimpleVolumeWording wording = SimpleVolumeWording::Simple);

HHR_NAMESPACE_END
