#pragma once
// The controller family's record of one SAS expander, kept in the
// controller's expander list. The list frees each record by plain
// deallocation, so the record stays a trivially destructible byte block.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "RaidLib/Util/Buffer.h"
#include "RaidModel/Interface/Channels/ExpanderInfo.h"

STOR_NAMESPACE_BEGIN

struct _Expander_Info {
  unsigned char bytes[52];
};
static_assert(sizeof(_Expander_Info) == 52, "an expander record is 52 bytes");
static_assert(std::is_trivially_destructible<_Expander_Info>::value, "freed without a destructor");

// Byte positions of the record; each text is followed by a zero byte.
enum : size_t {
  EXP_TARGET = 0,
  EXP_BUS = 4,
  EXP_TARGET_AGAIN = 8,
  EXP_SAS_ADDRESS = 12,  // 8 bytes
  EXP_VENDOR = 21,       // 8 bytes
  EXP_PRODUCT = 30,      // 16 bytes
  EXP_REVISION = 47      // 4 bytes
};

// A new record for the expander behind the enclosure at bus and target: its
// SAS address and the texts of a REPORT MANUFACTURER INFORMATION response
// (what the response does not hold stays zero). Null when it cannot be had.
_Expander_Info* makeExpanderInfo(uint32_t bus, uint32_t target, const unsigned char* sasAddress,
                                 const Buffer& response);

STOR_NAMESPACE_END
