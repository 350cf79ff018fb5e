#pragma once
// Transfer direction of a pass-through command. A new record holds 0, which
// the transports treat as data in.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

enum EnumDirection : int {
  DIRECTION_UNSET = 0,     // treated as data in
  DIRECTION_OUT = 1,       // data out
  DIRECTION_BOTH = 2,      // both directions
  DIRECTION_DATA_OUT = 3,  // host to device
  DIRECTION_DATA_IN = 4,   // device to host
  DIRECTION_NO_DATA = 5,
};
static_assert(sizeof(EnumDirection) == 4, "EnumDirection is a 32-bit enumeration");

STOR_NAMESPACE_END
