/*
 * Zeroes a new pool record's numbers and ends both texts at their first byte, leaving their other
 * bytes unset.
 */
#include "RaidLib/Util/VirtualPoolSpec.h"

STOR_NAMESPACE_BEGIN

VirtualPoolSpec::VirtualPoolSpec()
    : poolID(0),
      NumValidLds(0),
      status(0),
      totalCapacity(0),
      availableCapacity(0),
      chunkSize(0),
      tierLevel(0),
      flag(0) {
  name[0] = '\0';
  description[0] = '\0';
}

STOR_NAMESPACE_END
