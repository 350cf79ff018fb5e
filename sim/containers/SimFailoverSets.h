#pragma once
// The spares (failover space) a simulated controller keeps: per container,
// by the container's unique identifier, and the global ones, each a set of
// slice numbers with room for 64.

#include <stdint.h>

#include <map>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/machine/SimOutlinedMembers.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimFailoverSets {
  SIM_OUTLINED_MEMBERS(SimFailoverSets);

  static constexpr size_t kSlots = 64;
  std::map<uint32_t, std::vector<uint32_t>> dedicated;  // container uid -> slices
  std::vector<uint32_t> global;

  bool isGlobal(uint32_t slice) const;
  // Whether the slice is a spare of anything.
  bool isSpare(uint32_t slice) const;
};

}  // namespace rezsim
STOR_NAMESPACE_END
