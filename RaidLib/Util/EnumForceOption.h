#pragma once
// How far a configuration playback tolerates failures.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

enum EnumForceOption : int {
  FORCE_NONE = 0,
  FORCE_ALL = 1,
  FORCE_LOGICAL_DRIVES = 2,
};
static_assert(sizeof(EnumForceOption) == 4, "EnumForceOption is a 32-bit enumeration");

STOR_NAMESPACE_END
