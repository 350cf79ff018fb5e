#pragma once
// What a simulated controller holds of its SSD cache pool and of the
// physical-device operations on drive sets.

#include <stdint.h>

#include <array>
#include <map>
#include <set>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimSsdPool {
  // Slices in the first-generation pool, in the order they were added.
  std::vector<uint32_t> members;
  // The 16-byte features reply: flag word, second word, largest size.
  std::array<uint8_t, 16> features{};
  // Data not yet written back: for the whole cache, and per container.
  bool dirty = false;
  std::set<uint32_t> dirtyContainers;
  // The background check: 0 answers 163 (started) when the cache holds
  // containers and 431 (not configured) when it holds none; any other word
  // is the answer as it stands (166, 167, 169, 176 ...).
  uint32_t checkAnswer = 0;
  uint32_t checksStarted = 0;
  // Per container: the preferred cache, and the SSD write-cache operation
  // (8, 9 or 10) with its policy as last set.
  std::map<uint32_t, bool> preferred;
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> writeCache;
};

struct SimDriveOperations {
  // Slices the controller cannot initialise, release or protect: each
  // operation reports them back as failed.
  std::set<uint32_t> refused;
  std::set<uint32_t> protectedSlices;
  // Slices written with a fresh master record (CT 6) and the entry count each got.
  std::map<uint32_t, uint32_t> recordEntries;
};

}  // namespace rezsim
STOR_NAMESPACE_END
