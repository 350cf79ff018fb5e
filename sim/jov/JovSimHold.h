#pragma once
// The simulated driver's hold on requests (jovsim_hold_requests).

namespace jovsim {

// Returns at once unless requests are held; then waits until they are let go.
void waitWhileHeld();

}  // namespace jovsim
