#pragma once
// A drive's write-cache mode: a 32-bit code whose values belong to the
// controller family (4 on a drive made without hardware).

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

enum EnumHardDriveCacheMode : int {};
static_assert(sizeof(EnumHardDriveCacheMode) == 4, "EnumHardDriveCacheMode is a 32-bit code");

STOR_NAMESPACE_END
