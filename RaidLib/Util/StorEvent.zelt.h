#pragma once
// StorEvent of the tiering library: one driver event as a plain record, held
// by value in a StorEventCollection and moved with byte copies, so it holds
// no pointers.

#include <cstdint>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// The library's one shared empty string.
extern const char* pEmpty;

// Every tiering event has this event type.
constexpr uint32_t kTieringEventType = 3;

class StorEvent {
 public:
  // Time, code and the three trailing values 0; the rest as the caller fills it.
  StorEvent();

  uint32_t eventTime;  // the driver's time value, low 32 bits
  uint32_t eventCode;
  uint32_t eventType;
  char description[256];
  uint32_t eventID;
  uint32_t actionID;
  uint32_t eventValue;
  unsigned char reserved[128];  // neither set nor read by the library
};
static_assert(sizeof(StorEvent) == 408, "StorEvent is 3 words, 256 text bytes, 3 words and 128 bytes");

STOR_NAMESPACE_END
