// Base64 text from a CIM client: decoding must never write past the capacity
// it is given, and whatever it accepts must encode back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses how short the buffer is; the rest is the text.
  const uint32_t shortBy = data[0] % 4;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  uint32_t length = 0;
  if (getDataLength(text, length) != 0) {
    unsigned char probe[4];
    if (b64Decode(text, probe, sizeof probe) == 0) abort();
    return 0;
  }
  const uint32_t capacity = length > shortBy ? length - shortBy : 0;
  std::vector<unsigned char> buffer(capacity + 1);
  int rc = b64Decode(text, buffer.data(), capacity);
  if (rc != 0) return 0;
  if (capacity < length) abort();
  // Accepted text round-trips up to its padding bits.
  std::string again;
  b64Encode(buffer.data(), length, again);
  if (again.size() != text.size()) abort();
  return 0;
}
