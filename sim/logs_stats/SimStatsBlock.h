#pragma once
// Builds the statistics block a controller returns for container command 244:
// the controller header of the version, then the logical-drive and
// physical-drive sections with one entry per handle. Every counter of an
// entry holds simStatsCounter(entry, offset) unless the counters were
// cleared; the header's outstanding-command histogram holds 1, 2, ... 11.

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/logs_stats/SimLogs.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

// The value of the u64 at offset of entry index (logical drives first, then
// physical drives, numbered on from the last logical drive).
inline uint64_t simStatsCounter(size_t entry, size_t offset) { return 1000 * (entry + 1) + offset; }

// The offset of the logical-drive section, and the entry sizes, by version
// and flags.
size_t simStatsHeaderSize(uint32_t version);
size_t simStatsLogicalEntrySize(uint32_t version, uint32_t flags);
size_t simStatsPhysicalEntrySize(uint32_t version, uint32_t flags);

std::vector<uint8_t> simBuildStatsBlock(const SimStatistics& spec);

}  // namespace rezsim
STOR_NAMESPACE_END
