#pragma once
// Whether a logical drive's RAID level (the storage library's numbering)
// keeps data redundantly: every level but RAID 0 and the simple volume.

#include <cstdint>

#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

constexpr uint32_t kRaid0Level = 0;
constexpr uint32_t kSimpleVolumeLevel = 15;

constexpr bool isRedundantLevel(uint32_t level) { return level != kRaid0Level && level != kSimpleVolumeLevel; }

HHR_NAMESPACE_END
