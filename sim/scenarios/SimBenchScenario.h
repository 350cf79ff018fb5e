#pragma once
// A machine sized for timing whole-tree reads: several controllers of the
// full kind, each with many serial SCSI drives over its two buses and many
// logical drives striped across them (RAID 5 and stripes of 4 to 16 chunks,
// one chunk per drive, the drives taken in turn).

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/scenarios/SimScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimBenchShape {
  uint32_t controllers = 8;
  uint32_t drives = 256;        // per controller, at most 256 (two buses of 128 targets)
  uint32_t logicalDrives = 64;  // per controller, at most 64
  uint64_t chunkBlocks = 0x1000;  // blocks of each chunk, at most 1/64 of a drive
};

SimScenario simBenchMachine(const SimBenchShape& shape);

// Chunks of logical drive `n`: 4 to 16, spread over the numbers.
constexpr uint32_t simBenchChunksOf(uint32_t n) { return 4 + (n * 7) % 13; }

// A playback pair of the benchmark machine's kind. The source: one controller
// with `drives` drives and `logicalDrives` logical drives of `chunkBlocks`
// blocks a chunk, both buses in RAID mode (without the two channel-mode
// options no bus is in the other mode, so every drive is a RAID drive).
SimScenario simBenchPlaybackSource(uint32_t drives, uint32_t logicalDrives, uint64_t chunkBlocks);
// The target: the source's drives, empty; its partition table has room for
// the source's partitions, and its container limit (against which the host
// checks the table before each creation) is above it.
SimScenario simBenchPlaybackTarget(const SimScenario& source, uint32_t drives, uint64_t chunkBlocks);

}  // namespace rezsim
STOR_NAMESPACE_END
