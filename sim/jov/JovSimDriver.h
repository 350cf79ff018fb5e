#pragma once
// The simulated tiering driver's handling of one request: the request table
// (code, buffer size, declared length) and the effect of each request on the
// state, with the reply it writes.

#include <stddef.h>
#include <stdint.h>

#include "sim/jov/JovSimState.h"

namespace jovsim {

constexpr size_t kHeaderSize = 56;

struct RequestShape {
  uint32_t code;
  size_t bufferSize;  // bytes the driver reads and writes
  uint32_t declaredLength;
};

// The request of a code, or null for a code the driver does not know.
const RequestShape* findRequestShape(uint32_t code);

// How a reply is spoilt by an injected fault.
struct ReplyFaults {
  bool countsPastArrays = false;
  bool unterminatedTexts = false;
};

// Applies a checked request to the state and writes its reply into the
// buffer; answers the status word (0 or a refusal: 1 in use, 3 over a limit,
// 5 unknown id).
uint32_t applyRequest(State& state, uint8_t* request, const RequestShape& shape, const ReplyFaults& faults);

}  // namespace jovsim
