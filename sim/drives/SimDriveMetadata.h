#pragma once
// What a simulated drive carries besides its data: its own write-cache
// policy, the software sector the controller keeps for management software,
// and the blocks at the start of its slice where the firmware records its
// failover entries (SimDriveCommands.cpp answers from it).

#include <stdint.h>

#include <array>
#include <map>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/machine/SimOutlinedMembers.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimDriveMetadata {
  SIM_OUTLINED_MEMBERS(SimDriveMetadata);

  // The policy word CT 204 reports (0 off, 1 or 2 on); CT 203 stores 1 or 0.
  uint32_t writeCachePolicy = 1;
  // CT 203 and 204 on this drive answer this r0 instead (0: answer normally).
  uint32_t policyRefusal = 0;
  // The 384 bytes CT 208 reads and CT 209 writes.
  std::array<uint8_t, 384> softwareSector{};
  // Blocks of the slice that hold something (CT 90 reads them; other blocks
  // read as the fill pattern). Block 2 holds the failover entries.
  std::map<uint32_t, std::vector<uint8_t>> blocks;

  // Writes a software sector as the management software does: the signature
  // "ReZaPiFuN:)" with its zero byte, 1, 4, the candidate flag, zeros.
  void writeCandidateRecord(uint32_t flag);
  // Adds a failover entry with this first word to block 2 (at most 64).
  void addFailoverEntry(uint32_t marker);
};

}  // namespace rezsim
STOR_NAMESPACE_END
