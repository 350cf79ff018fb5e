#pragma once
// Where new partitions go on a slice: the first stretch past the
// controller's data start that is clear of every partition already there.

#include <stdint.h>

#include <utility>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/containers/SimContainerSetup.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

// Stretches of a slice that are taken: [first, second) in sectors.
using SimTakenSectors = std::vector<std::pair<uint64_t, uint64_t>>;

// The first start at which `blocks` sectors fit on a slice of `sliceSize`
// sectors beside the taken stretches; -1 when they do not fit.
int64_t simFirstFit(uint64_t sliceSize, SimTakenSectors taken, uint64_t blocks);

// The stretches that the partitions of the table take on a slice.
SimTakenSectors simTakenOn(const SimContainerSetup& setup, uint32_t slice);

}  // namespace rezsim
STOR_NAMESPACE_END
