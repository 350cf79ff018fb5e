#pragma once
// What both flavours' addresses share: the identifier types, the unset
// values and the kinds getType() answers (the tiering library adds three
// kinds of its own to the controller library's numbering).

#include "RaidLib/Util/StorFlavour.h"
#include "RaidLib/Util/StorTypes.h"

typedef ULONG STORID_T;
typedef UINT64 BLOCK_T;

STOR_NAMESPACE_BEGIN

// Unset identifier values; 0 is an ordinary identifier.
constexpr STORID_T STORID_UNSET = 0x7fffffffUL;
constexpr BLOCK_T BLOCK_UNSET = 0x7fffffffffffffffULL;

// getType() results.
enum AddrType : unsigned char {
  ADDR_TYPE_ADAPTER = 0,
  ADDR_TYPE_ARRAY = 1,
  ADDR_TYPE_LOGICAL = 2,
  ADDR_TYPE_DEVICE = 3,
  ADDR_TYPE_CHANNEL = 4,
  ADDR_TYPE_CHUNK = 5,
  ADDR_TYPE_ITEM = 6,
  ADDR_TYPE_SAS_PHY = 7,
  ADDR_TYPE_JOV_DEV = 8,
  ADDR_TYPE_JOV_LOGICALDRIVE = 9,
  ADDR_TYPE_STORLIB = 10,
  ADDR_TYPE_JOV_TIER = 11,
  ADDR_TYPE_INVALID = 20,
};

STOR_NAMESPACE_END
