#pragma once
// The storage-library flavour carried by every address and tree node.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

enum EnumStorLibType : int {
  STORLIB_UNKNOWN = 0,
  STORLIB_CLIENT = 1,
  STORLIB_DIRECT = 2,
  STORLIB_RESERVED1 = 3,
  STORLIB_RESERVED2 = 4,
  STORLIB_GORVANTER = 5,
  STORLIB_VESK = 7,
  STORLIB_QEL = 9,
  STORLIB_ZELT = 14,
  STORLIB_LAST_INDEX = 15,
};
static_assert(sizeof(EnumStorLibType) == 4, "EnumStorLibType is a 32-bit enumeration");

STOR_NAMESPACE_END
