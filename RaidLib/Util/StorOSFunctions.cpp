/*
 * Sleeps through the module's clock and reverses bytes in place; arguments that leave nothing to
 * do return at once.
 */
#include "RaidLib/Util/StorOSFunctions.h"

#include <cstdint>

#include "RaidLib/Util/SystemClock.h"

STOR_NAMESPACE_BEGIN

void MilliSleep(long milliseconds) {
  if (milliseconds <= 0) return;
  clockSleepMs(static_cast<uint64_t>(milliseconds));
}

void StorEndianSwapBytes(void* data, unsigned int size) {
  if (data == nullptr || size < 2) return;
  auto* bytes = static_cast<unsigned char*>(data);
  // Stops at the middle, so 1 2 3 becomes 3 2 1.
  for (unsigned int i = 0; i < size / 2; ++i) {
    unsigned char low = bytes[i];
    bytes[i] = bytes[size - 1 - i];
    bytes[size - 1 - i] = low;
  }
}

STOR_NAMESPACE_END
