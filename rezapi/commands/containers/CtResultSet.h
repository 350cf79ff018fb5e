#pragma once
// The result set shared by the newer container sub-commands (software
// sectors, write-cache policies): r0 218 success, 219 failed (12), 226 not
// supported (31), 350 and 351 refused (6 unless the wrapper says otherwise),
// anything else 37.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

enum : unsigned int { REZ_STS_CT_FAILED = 12 };

inline unsigned int ctSharedResultStatus(uint32_t r0, unsigned int refused = 6) {
  switch (r0) {
    case 218:
      return 1;
    case 219:
      return REZ_STS_CT_FAILED;
    case 226:
      return 31;
    case 350:
    case 351:
      return refused;
    default:
      return 37;
  }
}

STOR_NAMESPACE_END
