#pragma once
// What the simulated tiering driver refuses before it changes anything: a
// pool or volume request that breaks the driver's rules gets the status a
// driver gives and leaves the state as it was.
//   1 the action failed: the request conflicts with what the driver holds
//     (a device already in a pool, a name in use, more space than a pool has)
//   3 invalid parameters: the request itself is malformed
//   5 invalid device: it names a device or pool the driver does not have

#include <stdint.h>

#include "sim/jov/JovSimState.h"

namespace jovsim {

constexpr uint32_t kStatusFailed = 1, kStatusUnsupportedCode = 2, kStatusBadParameters = 3,
                   kStatusInvalidDevice = 5;

// Each answers 0 when the driver takes the request, else the refusing status.
uint32_t poolCreationRefusal(const State& state, const uint8_t* request);
uint32_t poolChangeRefusal(const State& state, const uint8_t* request, uint32_t poolId);
uint32_t volumeCreationRefusal(const State& state, const uint8_t* request);

// The driver's pool levels: 1 (fast) and 3 (slow).
bool isPoolLevel(uint8_t level);

}  // namespace jovsim
