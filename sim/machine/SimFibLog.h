#pragma once
// The simulator's record of every FIB it received, for tests to check what
// the library sent.

#include <stdint.h>

#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimFibRecord {
  int controller = 0;
  unsigned long request = 0;  // the ioctl that carried it
  uint32_t stateFlags = 0;
  uint16_t command = 0;
  uint8_t structType = 0;
  uint16_t size = 0;
  uint16_t fibSize = 0;
  uint32_t hostWord = 0;
  // Container commands (FIB 500): the request words.
  uint32_t vmClass = 0;
  uint32_t ctCode = 0;
  uint32_t p[4] = {};
  uint32_t packet = 0;
  uint32_t replySize = 0;
  // The whole block as sent (512 or 2048 bytes).
  std::vector<uint8_t> bytes;
};

}  // namespace rezsim
STOR_NAMESPACE_END
