#pragma once
// The 64-byte SAF-TE enclosure configuration page as the enclosure sends it.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

struct SAFTE_CONFIG {
  unsigned char bytes[64];
};
static_assert(sizeof(SAFTE_CONFIG) == 64, "the SAF-TE configuration page is 64 bytes");

STOR_NAMESPACE_END
