#pragma once
// The controller's history logs as the simulator keeps them: the legacy
// circular log of numbered entries (container sub-commands 189 and 57 on a
// controller without adapter option bit 16), the newer text log (189 gives
// its size, 57 with first word 151 reads it by position) and the monitor
// archive (231 gives its size, 232 answers the storage-method question with
// first word 398 and reads chunks with 151).

#include <stdint.h>

#include <string>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/machine/SimOutlinedMembers.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimHistoryLog {
  SIM_OUTLINED_MEMBERS(SimHistoryLog);

  std::vector<std::string> entries;  // legacy log, each at most 100 characters
  uint32_t start = 0;                // index of the oldest entry
  std::string text;                  // newer log
  std::string archive;               // monitor archive
  uint32_t storage = 0xFFFFFFFFu;    // storage method: all bits set for plain text
};

}  // namespace rezsim
STOR_NAMESPACE_END
